#include "ui/billing/billing_window_hooks.h"

namespace ktv::ui {

BillingWindowHooks defaultBillingWindowHooks() {
    return {};
}

} // namespace ktv::ui
