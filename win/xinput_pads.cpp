// XInputPads: game pads in the Windows window (see xinput_pads.h).
#include "win/xinput_pads.h"

#include <algorithm>

PadState padStateOf(const XINPUT_GAMEPAD& pad) {
    PadState state;
    state.buttons.set(static_cast<std::size_t>(PadInput::DpadUp), (pad.wButtons & XINPUT_GAMEPAD_DPAD_UP) != 0);
    state.buttons.set(static_cast<std::size_t>(PadInput::DpadDown), (pad.wButtons & XINPUT_GAMEPAD_DPAD_DOWN) != 0);
    state.buttons.set(static_cast<std::size_t>(PadInput::South), (pad.wButtons & XINPUT_GAMEPAD_A) != 0);
    state.buttons.set(static_cast<std::size_t>(PadInput::Start), (pad.wButtons & XINPUT_GAMEPAD_START) != 0);
    state.stickY = std::clamp(-static_cast<int>(pad.sThumbLY), -32768, 32767);
    return state;
}

XInputPads::XInputPads(ReadPadSlot read) : read_(std::move(read)) {}

bool XInputPads::attached() const {
    return std::any_of(connected_.begin(), connected_.end(), [](bool c) { return c; });
}

std::vector<PadKeyChange> XInputPads::readSlot(int slot) {
    const std::optional<XINPUT_GAMEPAD> pad = read_(slot);
    auto& connected = connected_[static_cast<std::size_t>(slot)];
    if (!pad) {
        if (!connected) return {};
        connected = false;
        return keys_.unplug(slot);
    }
    connected = true;
    return keys_.follow(slot, padStateOf(*pad));
}

std::vector<PadKeyChange> XInputPads::devicesChanged() {
    std::vector<PadKeyChange> changes;
    for (int slot = 0; slot < XUSER_MAX_COUNT; ++slot)
        for (const PadKeyChange& c : readSlot(slot)) changes.push_back(c);
    return changes;
}

std::vector<PadKeyChange> XInputPads::read() {
    std::vector<PadKeyChange> changes;
    for (int slot = 0; slot < XUSER_MAX_COUNT; ++slot)
        if (connected_[static_cast<std::size_t>(slot)])
            for (const PadKeyChange& c : readSlot(slot)) changes.push_back(c);
    return changes;
}

namespace {

// Whether Windows lists a game pad or joystick among its HID devices: XInput
// pads are listed there too. Asked before XInput is loaded, since loading it
// may start work of its own (Wine's XInput starts a thread that wakes a few
// times a second), which a machine without a pad should not pay for.
bool gamePadListed() {
    UINT count = 0;
    if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0) return false;
    std::vector<RAWINPUTDEVICELIST> devices(count);
    const UINT listed = GetRawInputDeviceList(devices.data(), &count, sizeof(RAWINPUTDEVICELIST));
    if (listed == static_cast<UINT>(-1)) return false;
    for (UINT i = 0; i < listed; ++i) {
        if (devices[i].dwType != RIM_TYPEHID) continue;
        RID_DEVICE_INFO info{};
        info.cbSize = sizeof info;
        UINT size = sizeof info;
        if (GetRawInputDeviceInfoW(devices[i].hDevice, RIDI_DEVICEINFO, &info, &size) == static_cast<UINT>(-1))
            continue;
        // The generic desktop page's joystick (4) and game pad (5).
        if (info.hid.usUsagePage == 1 && (info.hid.usUsage == 4 || info.hid.usUsage == 5)) return true;
    }
    return false;
}

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// XInputGetState, once a game pad has been listed; null before.
GetState xinputGetState() {
    static GetState get = nullptr;
    if (get || !gamePadListed()) return get;
    HMODULE xinput = LoadLibraryW(L"xinput1_4.dll");
    if (!xinput) xinput = LoadLibraryW(L"xinput9_1_0.dll");
    if (xinput) get = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(xinput, "XInputGetState")));
    return get;
}

}  // namespace

ReadPadSlot systemPadReader() {
    return [](int slot) -> std::optional<XINPUT_GAMEPAD> {
        const GetState get = xinputGetState();
        XINPUT_STATE state{};
        if (!get || get(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) return std::nullopt;
        return state.Gamepad;
    };
}
