/*
 * Keeps the installed observer in one file-level pointer, null until set; setting replaces it, and
 * the getter returns it as stored.
 */
#include "ui/core/windows/notification_observer.h"

namespace vexlo::ui {
namespace {

NotificationObserver* g_observer = nullptr;

}  // namespace

void SetNotificationObserver(NotificationObserver* observer) { g_observer = observer; }

NotificationObserver* CurrentNotificationObserver() { return g_observer; }

}  // namespace vexlo::ui
