#pragma once
// Pointer and keyboard input for the widgets: the presenter (and tests) hand it pointer positions
// in screen pixels (origin top-left, y down) with the screen's size, and it finds the widget hit
// and calls the same operations a test would call on it.
//
// A hit is the top-most drawn graphic under the point that catches hits: its object is active, it
// is a raycast target, no canvas group above it lets hits through, a mask above it does not clip
// the point away, and every raycast filter on its object accepts the point. A group's opacity
// does not matter: a faded-out HUD stays usable.
//
// A press goes to the first object, from the hit one up through its parents, that has a pointer
// handler (an event trigger or a usable widget); the release goes to the same handlers wherever
// the pointer is by then, and is a click when it ends over the same widget the press began on.
// Several pointers (fingers) may be down at once, each by its id (-1 is Click's own).
#include <glm/glm.hpp>

#include <string_view>

namespace trayek {

class FocusScope;
class GameObject;
class InputField;
class InputState;
class Selectable;

class WidgetInput {
public:
    // The object whose graphic is hit, or none.
    static GameObject* Pick(float x, float y, float screenWidth, float screenHeight);
    // A press and release at one point; true when a widget took the click.
    static bool Click(float x, float y, float screenWidth, float screenHeight);

    static void PointerDown(float x, float y, float screenWidth, float screenHeight, int pointerId = 0);
    // A pointer that moved while down: drags a slider, or scrolls the view it went down in.
    static void PointerMove(float x, float y, float screenWidth, float screenHeight, int pointerId = 0);
    static void PointerUp(float x, float y, float screenWidth, float screenHeight, int pointerId = 0);
    // Releases every pointer without clicking (the window lost the input).
    static void ReleaseAll();
    static int PointerCount();
    // A wheel turn over the point scrolls the view under it; positive turns scroll towards the top.
    static void Scroll(float x, float y, float screenWidth, float screenHeight, float wheel);

    // The field that receives typed text, or none. Focusing another field, or pressing outside
    // the focused one, ends its edit.
    static InputField* FocusedInputField();
    static void SetFocus(InputField* field);
    static void TypeText(std::string_view utf8);
    static void Backspace();
    // Enter: ends the edit of the focused field.
    static void Submit();

    // ---- Keyboard and gamepad -------------------------------------------------------------
    // The panel that listens to the keys: the shown focus scope drawn on top, or none.
    static FocusScope* KeyScope();
    // The widget Enter presses now: the one chosen with the focus keys while it can still be
    // used, else the panel's default button, else its first usable widget; none without a panel.
    static Selectable* FocusedWidget();
    // Moves the focus to the panel's next (+1) or previous (-1) usable widget, wrapping round,
    // in the order the widgets appear in the panel.
    static void MoveFocus(int step);
    // Presses the focused widget as a click would; false when nothing was pressed.
    static bool PressFocused();
    // Presses the panel's back button; false when it has none that can be used.
    static bool Back();
    // Applies this frame's submit, focus and back controls to the listening panel. True when a
    // modal panel listens: the game should then not see the driving controls. `backTaken` tells
    // whether a listening panel took this frame's back press (it pressed its back button, or it is
    // modal, or a text field is being edited), so that nothing else acts on the same press.
    static bool Navigate(const InputState& in, bool* backTaken = nullptr);

private:
    friend class InputField;
    // Forgets the focus without ending the edit (the field is ending it itself).
    static void DropFocus(const InputField* field);
};

}  // namespace trayek
