# Run by CPack once the .deb is made (CPACK_POST_BUILD_SCRIPTS): packs it
# again with dpkg-deb, so that the same sources give the same package
# whoever builds it, under any umask:
# - every folder and program 755, every other file 644 (CPack takes the
#   modes of its staging folders and control files from the umask);
# - owner and group root;
# - with SOURCE_DATE_EPOCH set (scripts/release sets it), every time inside
#   it that time; dpkg-deb also sorts the entries and stamps the ar
#   members with it.
# Compressed with xz in one thread, whose output does not depend on the
# machine's number of cores.
cmake_minimum_required(VERSION 3.25)
find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(root "${deb}.tree")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND ${dpkg_deb} --raw-extract "${deb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find "${root}" -type d -exec chmod 0755 {} +
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find "${root}" -type f -perm -u+x -exec chmod 0755 {} +
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find "${root}" -type f ! -perm -u+x -exec chmod 0644 {} +
    COMMAND_ERROR_IS_FATAL ANY)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find "${root}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zxz --threads-max=1 --build "${root}" "${deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
