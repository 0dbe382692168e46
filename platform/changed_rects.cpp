#include "platform/changed_rects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Unchanged pixels between two changed ones of a row that still join them
// into one run: a pocket that moves a pixel changes every few pixels of its
// rows, and a digit of the status line most of its box.
constexpr int kRunGap = 3;
// What one rectangle more costs a host, in picture pixels redrawn: each is
// a request of its own to the X server, worth about this many pixels zoomed
// and copied at the usual zooms. Two rectangles are merged when their union
// adds no more pixels than that.
constexpr long kRectCost = 64;
// Rectangles in the making; a row of scattered changes opens many at once.
constexpr int kWorkRects = 32;

// Edges: left and top inclusive, right and bottom exclusive.
struct Box {
    int left, top, right, bottom;
};

long area(const Box& b) { return static_cast<long>(b.right - b.left) * (b.bottom - b.top); }

Box unite(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Pixels that merging a and b draws for nothing; below 0 when they overlap.
long waste(const Box& a, const Box& b) { return area(unite(a, b)) - area(a) - area(b); }

// Whether two boxes join: their rows meet or follow one another, and no more
// than kRunGap columns lie between them. A run of row y so joins the boxes
// that reach row y - 1.
bool touches(const Box& a, const Box& b) {
    return a.bottom >= b.top && b.bottom >= a.top && b.left - a.right <= kRunGap && a.left - b.right <= kRunGap;
}

struct Boxes {
    std::array<Box, kWorkRects> at{};
    int count = 0;

    void merge(int i, int j) {
        at[i] = unite(at[i], at[j]);
        at[j] = at[--count];
    }
    // Merges every pair whose union wastes at most `limit` pixels, in the
    // order met, until no such pair is left.
    void mergeCheap(long limit) {
        for (bool merged = true; merged;) {
            merged = false;
            for (int i = 0; i < count; ++i)
                for (int j = count - 1; j > i; --j)
                    if (waste(at[i], at[j]) <= limit) {
                        merge(i, j);
                        merged = true;
                    }
        }
    }
    // Merges the pair whose union wastes least, if that is at most `limit`
    // pixels; false when no pair qualifies.
    bool mergeCheapest(long limit) {
        long best = std::numeric_limits<long>::max();
        int bi = -1, bj = -1;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                if (const long w = waste(at[i], at[j]); w < best) {
                    best = w;
                    bi = i;
                    bj = j;
                }
        if (bi < 0 || best > limit) return false;
        merge(bi, bj);
        return true;
    }
    // A run joins every box it touches, and so joins them into one.
    void add(const Box& run) {
        int into = -1;
        for (int i = count - 1; i >= 0; --i) {
            if (!touches(at[i], run)) continue;
            if (into < 0) {
                at[i] = unite(at[i], run);
                into = i;
                continue;
            }
            at[into] = unite(at[into], at[i]);
            at[i] = at[--count];
            if (into == count) into = i;  // the last box, moved to i
        }
        if (into >= 0) return;
        if (count == kWorkRects) mergeCheapest(std::numeric_limits<long>::max());
        at[count++] = run;
    }
};

std::uint64_t pairAt(const Pixel* row, int x) {
    std::uint64_t pair;
    std::memcpy(&pair, row + x, sizeof pair);
    return pair;
}

}  // namespace

ChangedRects changedRects(const Frame& before, const Frame& after) {
    Boxes boxes;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const Pixel* a = before.data() + y * kSurfaceWidth;
        const Pixel* b = after.data() + y * kSurfaceWidth;
        for (int x = 0; x < kSurfaceWidth; ++x) {
            // Two pixels at a time where both are unchanged, as most are.
            while (x + 1 < kSurfaceWidth && pairAt(a, x) == pairAt(b, x)) x += 2;
            if (x == kSurfaceWidth || a[x] == b[x]) continue;
            int last = x;  // the run's last changed pixel so far
            for (int next = x + 1; next < kSurfaceWidth && next - last <= kRunGap + 1; ++next)
                if (a[next] != b[next]) last = next;
            boxes.add({x, y, last + 1, y + 1});
            x = last;
        }
    }
    boxes.mergeCheap(kRectCost);
    while (boxes.count > kMaxChangedRects) boxes.mergeCheapest(std::numeric_limits<long>::max());
    ChangedRects out;
    for (int i = 0; i < boxes.count; ++i) {
        const Box& b = boxes.at[i];
        out.rects[static_cast<std::size_t>(i)] = {b.left, b.top, b.right - b.left, b.bottom - b.top};
    }
    out.count = boxes.count;
    return out;
}
