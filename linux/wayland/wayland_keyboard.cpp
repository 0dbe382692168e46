// WaylandKeyboard (see wayland_keyboard.h).
#include "linux/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include "linux/keysym_keys.h"

namespace {

// The listener data is the WaylandKeyboard that capabilities passed to wl_keyboard_add_listener.
WaylandKeyboard& of(void* data) { return *static_cast<WaylandKeyboard*>(data); }

// The fd is closed here in every case, including when the format is not XKB text; keymap only maps
// and unmaps it.
void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) of(data).keymap(fd, size);
    close(fd);
}
// Keys already held when focus arrives produce no presses.
void onEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { of(data).leave(); }
// The serial and timestamp are not used.
void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    of(data).key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
    of(data).modifiers(depressed, latched, locked, group);
}
void onRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) { of(data).repeatInfo(rate, delay); }
const wl_keyboard_listener kKeys = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

}  // namespace

// Without a seat or an xkb context, no keyboard is requested and seatChanged stays unset, so take
// only ever returns an empty list. Otherwise the seat's capabilities, already recorded during
// connectToCompositor's roundtrips, are applied at once.
WaylandKeyboard::WaylandKeyboard(WaylandGlobals& g) : g_(g) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!g_.seat || !context_) return;
    g_.seatChanged = [this](uint32_t caps) { capabilities(caps); };
    capabilities(g_.seatHas);
}

WaylandKeyboard::~WaylandKeyboard() {
    // Cleared first, so a later capabilities event cannot reach a destroyed keyboard.
    g_.seatChanged = nullptr;
    dropKeymap();
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (context_) xkb_context_unref(context_);
}

// When the keyboard disappears, leave queues a FocusLost before the proxy and keymap go, so the
// game releases any held keys.
void WaylandKeyboard::capabilities(uint32_t caps) {
    const bool has = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(g_.seat);
        wl_keyboard_add_listener(keyboard_, &kKeys, this);
    } else if (!has && keyboard_) {
        leave();
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        dropKeymap();
    }
}

void WaylandKeyboard::dropKeymap() {
    // The state is dropped before the keymap it references, and both pointers are reset so they
    // are always null together.
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
}

void WaylandKeyboard::keymap(int fd, uint32_t size) {
    // Keys pressed under the old keymap are not repeated under the new one.
    repeating_ = 0;
    dropKeymap();
    // An empty or unmappable keymap leaves state_ null, so key ignores every key until a usable
    // keymap arrives.
    if (size == 0) return;
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED) return;
    // The text ends with its NUL inside `size`; the length passed leaves it out.
    keymap_ = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text), size - 1, XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The memory is unmapped right after compiling, because the compiled keymap no longer needs
    // the text.
    munmap(text, size);
    if (keymap_) state_ = xkb_state_new(keymap_);
    // A keymap without a state is dropped too, which keeps keymap_ and state_ either both set or
    // both null.
    if (!state_) dropKeymap();
}

// Effective modifiers include latched and locked ones as well as held ones.
int WaylandKeyboard::shift() const {
    const auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    return shiftMaskOf(active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT));
}

// Only the most recently pressed key that repeats is repeated, and releasing some other key does
// not stop it. For example, with a 600 ms delay, the first repeat is due 600 ms after the press.
void WaylandKeyboard::key(uint32_t key, bool down) {
    if (!state_) return;
    const xkb_keycode_t code = key + 8;  // evdev codes, as XKB numbers them
    const int game = virtualKeyForKeysym(xkb_state_key_get_one_sym(state_, code));
    changes_.push_back({down ? KeyChange::Press : KeyChange::Release, game, shift(), false});
    if (down && rate_ > 0 && xkb_keymap_key_repeats(keymap_, code)) {
        repeating_ = code;
        repeatCode_ = game;
        repeatAt_ = TickClock::now() + delay_;
    } else if (!down && code == repeating_) {
        repeating_ = 0;
    }
}

void WaylandKeyboard::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    // Passes the compositor's depressed, latched and locked masks with no separate base or latched
    // layout, followed by the effective layout group.
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

// A rate of 0 or less turns repeat off and stops a repeat already running.
void WaylandKeyboard::repeatInfo(int32_t rate, int32_t delay) {
    rate_ = rate;
    delay_ = std::chrono::milliseconds(delay);
    if (rate_ <= 0) repeating_ = 0;
}

void WaylandKeyboard::leave() {
    repeating_ = 0;
    changes_.push_back({KeyChange::FocusLost, 0, 0, false});
}

// Swapping leaves changes_ empty, so each change is returned only once.
std::vector<KeyChange> WaylandKeyboard::take() {
    std::vector<KeyChange> taken;
    taken.swap(changes_);
    return taken;
}

std::optional<TickClock::time_point> WaylandKeyboard::repeatDue() const {
    if (!repeating_) return std::nullopt;
    return repeatAt_;
}

// Only called while a repeat is due, which requires rate_ to be above 0. Example at rate 25: the
// period is 40 ms. If a repeat was due at 1000 ms and runs at 1005 ms, the next is due at 1040 ms;
// if it runs at 1200 ms, 1040 is already past, so the next is due at 1240 ms.
KeyChange WaylandKeyboard::repeat(TickClock::time_point now) {
    // The next one a period after this one was due; after a long stall,
    // a period from now rather than a burst.
    const auto period = std::chrono::duration_cast<TickClock::duration>(std::chrono::seconds(1)) / rate_;
    repeatAt_ += period;
    if (repeatAt_ < now) repeatAt_ = now + period;
    return {KeyChange::Press, repeatCode_, state_ ? shift() : 0, true};
}
