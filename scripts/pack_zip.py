"""Packs one folder into a zip that is the same bytes wherever and whenever
it is made, so that anyone who rebuilds a release gets the published sums:

    pack_zip.py OUT.zip FOLDER

The zip holds FOLDER itself (its name, then everything in it) with:
- the entries in sorted order, each folder before what it holds;
- every entry's time SOURCE_DATE_EPOCH, written in UTC (a zip's times have
  no zone, and a packer that writes local time makes one zip per time zone);
  without SOURCE_DATE_EPOCH, the newest file's time;
- the modes 755 for folders and programs, 644 for everything else, whatever
  the umask gave the files on disk;
- no owner, no extra fields, deflate at level 9.

A zip's times start in 1980: earlier ones are written as 1980-01-01. They
end with 2107: a later time is refused in one line.
Uses only Debian 12's python3 and its standard library."""

import os
import stat
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC, the first time a zip can hold
ZIP_LAST = 4354819199  # 2107-12-31 23:59:59 UTC, the last
UNIX = 3  # the "made by" system, so that unzip reads the modes


def walk(folder):
    """Every path under folder, relative to its parent, folders first in
    each folder and all in sorted order. Refuses what a zip cannot carry
    faithfully."""
    root = os.path.basename(os.path.normpath(folder))
    entries = [(root, folder)]
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        rel = os.path.relpath(dirpath, os.path.dirname(os.path.normpath(folder)))
        for name in dirnames + sorted(filenames):
            path = os.path.join(dirpath, name)
            if os.path.islink(path):
                raise ValueError(f"{path} is a symbolic link; a release zip holds only files and folders")
            entries.append((f"{rel}/{name}", path))
    return sorted(entries, key=lambda entry: entry[0].split("/"))


def entry_time(paths):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        if not epoch.isdigit():
            raise ValueError(f"SOURCE_DATE_EPOCH is '{epoch}', not a number of seconds")
        seconds = int(epoch)
    else:
        seconds = max(int(os.lstat(path).st_mtime) for path in paths)
    if seconds > ZIP_LAST:
        raise ValueError(f"the time {seconds} is after 2107, the last year a zip can hold"
                         f"{' (SOURCE_DATE_EPOCH)' if epoch is not None else ''}")
    return time.gmtime(max(seconds, ZIP_EPOCH))[:6]


def zip_info(name, path, date_time):
    mode = os.lstat(path).st_mode
    if stat.S_ISDIR(mode):
        info = zipfile.ZipInfo(name + "/", date_time)
        info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10  # and the DOS folder flag
        info.compress_type = zipfile.ZIP_STORED
    else:
        info = zipfile.ZipInfo(name, date_time)
        program = mode & stat.S_IXUSR
        info.external_attr = (stat.S_IFREG | (0o755 if program else 0o644)) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = UNIX
    return info


def pack(out, folder):
    if not os.path.isdir(folder):
        raise ValueError(f"{folder} is not a folder")
    entries = walk(folder)
    date_time = entry_time(path for _, path in entries)
    partial = out + ".part"
    try:
        with zipfile.ZipFile(partial, "w") as z:
            for name, path in entries:
                info = zip_info(name, path, date_time)
                if os.path.isdir(path):
                    z.writestr(info, b"")
                else:
                    with open(path, "rb") as f:
                        z.writestr(info, f.read(), compresslevel=9)
        os.replace(partial, out)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def main(argv):
    if len(argv) != 3:
        print("usage: pack_zip.py OUT.zip FOLDER", file=sys.stderr)
        return 2
    try:
        pack(argv[1], argv[2])
    except (OSError, ValueError) as e:
        print(f"pack_zip.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
