#include "platform/changed_rects.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Unchanged pixels between two changed ones of a row that still join them
// into one run: a pocket that moves a pixel changes every few pixels of its
// rows, and a digit of the status line most of its box.
constexpr int kRunGap = 3;
// What one rectangle more costs a host, in picture pixels redrawn: each is
// a request of its own to the X server or a call of its own in the page,
// worth about this many pixels zoomed and copied. Two rectangles are merged
// when their union adds fewer pixels than that.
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
    void add(const Box& run) {
        for (int i = 0; i < count; ++i) {
            if (!touches(at[i], run)) continue;
            at[i] = unite(at[i], run);
            // The run may bridge boxes that were apart until now.
            for (int j = count - 1; j >= 0; --j)
                if (j != i && touches(at[j], at[i])) {
                    merge(i, j);
                    if (i == count) i = j;  // the box at i moved to j
                }
            return;
        }
        if (count == kWorkRects) mergeCheapest(std::numeric_limits<long>::max());
        at[count++] = run;
    }
};

}  // namespace

ChangedRects changedRects(const Frame& before, const Frame& after) {
    Boxes boxes;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const Pixel* a = before.data() + y * kSurfaceWidth;
        const Pixel* b = after.data() + y * kSurfaceWidth;
        if (std::memcmp(a, b, kSurfaceWidth * sizeof(Pixel)) == 0) continue;
        for (int x = 0; x < kSurfaceWidth; ++x) {
            if (a[x] == b[x]) continue;
            int last = x;  // the run's last changed pixel so far
            for (int next = x + 1; next < kSurfaceWidth && next - last <= kRunGap + 1; ++next)
                if (a[next] != b[next]) last = next;
            boxes.add({x, y, last + 1, y + 1});
            x = last;
        }
    }
    while (boxes.count > kMaxChangedRects) boxes.mergeCheapest(std::numeric_limits<long>::max());
    while (boxes.mergeCheapest(kRectCost)) {
    }
    ChangedRects out;
    for (int i = 0; i < boxes.count; ++i) {
        const Box& b = boxes.at[i];
        out.rects[static_cast<std::size_t>(i)] = {b.left, b.top, b.right - b.left, b.bottom - b.top};
    }
    out.count = boxes.count;
    return out;
}
