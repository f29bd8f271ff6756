#pragma once
// --sign-key: the service signs the installer it offers, as a vendor's service would, so
// that the check reply carries file_32_sig.
#include <json/json.h>

#include <string>

namespace vexlo::service {

// Adds file_32_sig to the offer's check reply (the offer's members, or check.reply): the
// signature, with the private key file, of the file under filesFolder named by the last
// segment of file_32. A reply that already has file_32_sig keeps it. False with a message
// when there is no such reply, file or key.
bool SignOfferedInstaller(Json::Value& offer, const std::string& privateKeyPath,
                          const std::string& filesFolder, std::string& error);

}  // namespace vexlo::service
