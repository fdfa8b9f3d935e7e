#pragma once
// The screen the game is shown on, as its layout needs to know it: how many of the window's pixels
// make a millimetre (touch targets are held to kMinTouchMillimetres) and how many pixels at the
// left and right edges a cut-out or a rounded corner takes. A desktop monitor, or a phone: a
// 2340 x 1080 screen of 6.5 inches in landscape with a camera cut-out at one side, shown in a
// window of its shape at whatever size fits the desktop (everything scaled alike, so it looks and
// measures as on the phone).
namespace siren {

struct DisplayProfile {
    bool phone = false;
    float pixelsPerMillimetre = 96.0f / 25.4f; // a desktop monitor's usual 96 pixels an inch
    float safeInsetPixels = 0;                 // at the left and at the right

    static constexpr int kPhoneWidth = 2340, kPhoneHeight = 1080;
    static constexpr float kPhonePixelsPerInch = 397; // 2340 x 1080 on a 6.5 inch diagonal
    static constexpr float kPhoneCutOutPixels = 90;   // a punch-hole camera and the corner's curve

    static DisplayProfile desktop() { return {}; }
    // The phone, shown `windowWidth` pixels wide.
    static DisplayProfile phoneIn(int windowWidth);
    // The phone's window: its shape, as large as fits in `maxWidth` x `maxHeight`, never larger
    // than the phone itself.
    static void phoneWindowSize(int maxWidth, int maxHeight, int& width, int& height);
};

} // namespace siren
