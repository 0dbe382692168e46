// The replay token (see replay_token.h and docs/replays.md).
#include "platform/replay_token.h"

#include <algorithm>
#include <array>

#include "platform/key_codes.h"
#include "platform/utf8.h"

namespace {

// The 64 characters of base64url, indexed by six-bit value; base64url() writes through it and
// decodeReplay reads back with find().
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kHeaderBytes = 3;  // payload length (2 bytes) and its own check
constexpr std::size_t kCheckBytes = 4;   // CRC-32 of header and payload
// No game reaches this many ticks; a token that does was not made by a game.
constexpr std::uint32_t kMaxTick = 1u << 20;

// A byte below 0x80 is a shot, the commonest pair: Down pressed after
// kShotWait ticks at most, and released after kShotHold ticks at most.
// Any other key is a byte 0x80 | kind << 5 | its wait (31: the wait less
// 31 follows as a number); a key of kind OtherKey has its code and
// whether it was pressed after it.
constexpr std::uint32_t kShotWait = 15, kShotHold = 7, kLongWait = 31;
// The two-bit kind of a non-shot byte, stored in bits 5 and 6 so that bits 0 to 4 hold the wait;
// an Up release and every key besides Down and Up is OtherKey and carries its code.
enum Kind : std::uint8_t { DownPress = 0, DownRelease = 1, UpPress = 2, OtherKey = 3 };

Kind kindOf(const ReplayKey& key) {
    if (key.code == kKeyDown) return key.down ? DownPress : DownRelease;
    return key.code == kKeyUp && key.down ? UpPress : OtherKey;
}

// Checks written out here rather than taken from zlib: the page's build has
// no zlib without downloading one. CRC-8 guards the length in the first
// four characters, CRC-32 everything: each catches any one changed
// character, whose six bits always lie within a burst of eight.
std::uint8_t crc8(const std::uint8_t* p, std::size_t n) {
    // Most significant bit first from zero, with no final inversion; both sides apply it to
    // exactly the two length bytes.
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Seven bits at a time, lowest group first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    // Reads what putVarint writes and advances p; false when the data ends mid-number or ten bytes
    // pass without a final byte.
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p == end) return false;
            const std::uint8_t b = *p++;
            v |= std::uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
};

// Emits six bits at a time, highest first; only the low bits of bits matter, since & 63 drops the
// rest. 17 bytes are 136 bits: 22 full characters and a 23rd holding 4 bits and 2 zero bits, with
// no '=' padding.
std::string base64url(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const std::uint8_t b : bytes) {
        bits = (bits << 8) | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    return out;
}

// A rejected token: no replay, its fault and the phrase tokenFaultLine puts in parentheses.
DecodedToken bad(TokenFault fault, std::string detail) { return {std::nullopt, fault, std::move(detail)}; }

}  // namespace

// Header, seed, drawsBefore as a varint, one entry per key or shot, then the CRC-32. Keys must
// come in nondecreasing tick order, since each is stored as an unsigned wait from the one before.
std::string encodeReplay(const Replay& replay) {
    // The three header bytes are placeholders until the payload's size is known.
    std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(replay.seed >> (8 * i)));
    putVarint(bytes, replay.drawsBefore);
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < replay.keys.size(); ++i) {
        const ReplayKey& key = replay.keys[i];
        const std::uint32_t wait = key.tick - last;
        last = key.tick;
        const ReplayKey* next = i + 1 < replay.keys.size() ? &replay.keys[i + 1] : nullptr;
        // A Down press and its release share one byte when the press waits at most 15 ticks and is
        // held at most 7: wait 5 and hold 3 give 5 << 3 | 3 = 43, below 0x80.
        if (kindOf(key) == DownPress && next && kindOf(*next) == DownRelease && wait <= kShotWait &&
            next->tick - key.tick <= kShotHold) {
            bytes.push_back(static_cast<std::uint8_t>(wait << 3 | (next->tick - key.tick)));
            last = next->tick;
            ++i;
            continue;
        }
        // The low five bits hold the wait capped at 31, and 31 means the rest follows as a varint:
        // a wait of 40 writes 31 then 9, a wait of exactly 31 writes 31 then 0.
        bytes.push_back(static_cast<std::uint8_t>(0x80 | kindOf(key) << 5 | std::min(wait, kLongWait)));
        if (wait >= kLongWait) putVarint(bytes, wait - kLongWait);
        if (kindOf(key) == OtherKey) {
            // Zigzag: small negative codes stay short.
            const std::uint32_t zigzag = (static_cast<std::uint32_t>(key.code) << 1) ^ static_cast<std::uint32_t>(key.code >> 31);
            // The press flag takes the lowest bit: code -1 zigzags to 1, and its press is written
            // as 3.
            putVarint(bytes, std::uint64_t{zigzag} * 2 + (key.down ? 1 : 0));
        }
    }
    const std::size_t payload = bytes.size() - kHeaderBytes;
    // The length field has two bytes; the empty string is the encoder's only way to report
    // failure.
    if (payload > 0xFFFF) return {};
    bytes[0] = static_cast<std::uint8_t>(payload >> 8);
    bytes[1] = static_cast<std::uint8_t>(payload);
    // This check covers only the length, so the decoder can trust it before sizing the rest.
    bytes[2] = crc8(bytes.data(), 2);
    const std::uint32_t check = crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(check >> (8 * i)));
    // The version and its '.' lie outside the bytes the checksums cover; decodeReplay compares
    // them as text.
    std::string token = std::to_string(kReplayVersion) + "." + base64url(bytes);
    if (token.size() > kMaxTokenChars) return {};
    return token;
}

DecodedToken decodeReplay(std::string_view token) {
    if (token.size() > kMaxTokenChars)
        return bad(TokenFault::Malformed, "longer than " + std::to_string(kMaxTokenChars) + " characters");
    if (token.empty()) return bad(TokenFault::Malformed, "empty");
    const std::size_t dot = token.find('.');
    const std::string_view version = token.substr(0, dot);
    // Up to three digits before the first '.'; with no dot, substr takes the whole token and the
    // test below rejects it.
    const bool digits = !version.empty() && version.size() <= 3 &&
                        version.find_first_not_of("0123456789") == std::string_view::npos;
    if (dot == std::string_view::npos || !digits)
        return bad(TokenFault::Malformed, "no version number and '.' at its start");
    // Compared as text, so '01' is UnknownVersion, not version 1.
    if (version != std::to_string(kReplayVersion))
        return bad(TokenFault::UnknownVersion,
                   "version " + std::string(version) + "; this program reads version " + std::to_string(kReplayVersion));
    const std::string_view text = token.substr(dot + 1);
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    // Reverses base64url: six bits in per character and a byte out whenever eight are held;
    // leftover bits stay in bits for the padding test.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t value = kAlphabet.find(text[i]);
        if (value == std::string_view::npos)
            return bad(TokenFault::Malformed, "character " + std::to_string(dot + 2 + i) + " is '" +
                                                  printable(text.substr(i, 1)) + "', not a letter, digit, '-' or '_'");
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    const auto cut = [] { return bad(TokenFault::Cut, "it ends before its last character"); };
    if (bytes.size() < kHeaderBytes) return cut();
    // The header is checked before its length is trusted for anything; a mismatch counts as
    // Altered.
    if (crc8(bytes.data(), 2) != bytes[2]) return bad(TokenFault::Altered, "its checksum does not match");
    // The length is sound: the text must be exactly as long as it says.
    const std::size_t whole = kHeaderBytes + ((std::size_t{bytes[0]} << 8) | bytes[1]) + kCheckBytes;
    // The text must hold the whole byte count in six-bit characters, rounded up: a 10-byte payload
    // makes whole 3 + 10 + 4 = 17 bytes, 136 bits, so 23 characters.
    const std::size_t chars = (whole * 8 + 5) / 6;
    if (text.size() < chars) return cut();
    if (text.size() > chars) return bad(TokenFault::Malformed, "characters after its end");
    // The encoder always writes the pad bits as zero, so nonzero ones mean a changed last
    // character.
    if ((bits & ((1u << count) - 1)) != 0) return bad(TokenFault::Altered, "its checksum does not match");
    std::uint32_t check = 0;
    for (int i = 0; i < 4; ++i) check |= std::uint32_t{bytes[whole - kCheckBytes + i]} << (8 * i);
    if (crc32(bytes.data(), whole - kCheckBytes) != check) return bad(TokenFault::Altered, "its checksum does not match");

    // The checksum holds: what follows was written by a program, perhaps
    // another build; anything it says outside the game's bounds is refused.
    Replay replay;
    Reader in{bytes.data() + kHeaderBytes, bytes.data() + whole - kCheckBytes};
    if (in.end - in.p < 8) return bad(TokenFault::Malformed, "no seed");
    for (int i = 0; i < 8; ++i) replay.seed |= std::uint64_t{*in.p++} << (8 * i);
    if (!in.varint(replay.drawsBefore) || replay.drawsBefore > kMaxDrawsBefore)
        return bad(TokenFault::Malformed, "draws before the game out of range");
    std::uint32_t tick = 0;
    // Between steps tick never exceeds kMaxTick, so kMaxTick - tick below cannot wrap, and a shot
    // adds at most 22 ticks before its own test.
    while (in.p != in.end) {
        const std::uint8_t b = *in.p++;
        if (b < 0x80) {
            tick += b >> 3u;
            replay.keys.push_back({tick, kKeyDown, true});
            tick += b & 7u;
            replay.keys.push_back({tick, kKeyDown, false});
            if (tick > kMaxTick) return bad(TokenFault::Malformed, "a key out of range");
            continue;
        }
        std::uint64_t wait = b & kLongWait;
        if (wait == kLongWait) {
            std::uint64_t more = 0;
            if (!in.varint(more) || more > kMaxTick) return bad(TokenFault::Malformed, "a key out of range");
            wait += more;
        }
        if (wait > kMaxTick - tick) return bad(TokenFault::Malformed, "a key out of range");
        tick += static_cast<std::uint32_t>(wait);
        const auto kind = static_cast<Kind>((b >> 5) & 3);
        // Kinds 0 and 1 are Down press and release; Up press and OtherKey replace this below.
        ReplayKey key{tick, kKeyDown, kind == DownPress};
        if (kind == UpPress) key = {tick, kKeyUp, true};
        if (kind == OtherKey) {
            std::uint64_t c = 0;
            // A zigzag code fills at most 32 bits and the press flag one more, so a larger value
            // cannot come from encodeReplay.
            if (!in.varint(c) || c > 0x1FFFFFFFFu) return bad(TokenFault::Malformed, "a key code out of range");
            const auto zigzag = static_cast<std::uint32_t>(c >> 1);
            // Undoes the zigzag: 1 gives -1 and 244 gives 122.
            const auto code = static_cast<std::int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1)));
            key = {tick, code, (c & 1) != 0};
        }
        replay.keys.push_back(key);
    }
    // Success leaves fault at its default and detail empty; callers test whether replay holds a
    // value.
    return {std::move(replay), TokenFault::Malformed, {}};
}

std::string tokenFaultLine(const DecodedToken& token) {
    // In TokenFault's declaration order, since the fault indexes this array directly.
    static constexpr std::array<const char*, 4> kNames = {"malformed replay token", "cut replay token",
                                                          "altered replay token", "replay token of an unknown version"};
    return std::string(kNames[static_cast<std::size_t>(token.fault)]) + " (" + token.detail + ")";
}
