#pragma once
// The update check's in/out record: four system facts sent as they are, and the reply
// members copied out.
#include <cstdint>

#include "platform/base/text.h"

namespace vexlo::client {

struct UpdateQuery {
    // In (the updater sends them empty).
    platform::WString osver;
    platform::WString osbit;
    platform::WString iever;
    platform::WString dispix;
    // Out.
    platform::WString version;      // version_number
    platform::WString explanation;  // version_explain
    int32_t updateType = 0;         // update_type read as a decimal number; 2 is forced
    platform::WString fileUrl;      // file_32
    // file_32_sig: the base64 Ed25519ph signature of the installer, when the service
    // signs its installers. Empty when missing or not text: it is checked only against a
    // key the updater carries (client/installer_signature.h), and never fails the check.
    platform::WString fileSignature;
};

}  // namespace vexlo::client
