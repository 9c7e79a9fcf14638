/*
 * Registers the recorder as a component and its methods as operations, so scene actions can call
 * them by name.
 */
#include "WidgetTestSupport.h"

namespace trayek::ui_test {

REGISTER_COMPONENT(UiTest_Recorder, Component)
    .Operation("Hit", &UiTest_Recorder::Hit)
    .Operation("SetFlag", &UiTest_Recorder::SetFlag)
    .Operation("SetLevel", &UiTest_Recorder::SetLevel)
    .Operation("SetAmount", &UiTest_Recorder::SetAmount)
    .Operation("SetName", &UiTest_Recorder::SetName);

}  // namespace trayek::ui_test
