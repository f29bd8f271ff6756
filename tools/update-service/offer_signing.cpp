/*
 * Signs the installer named by an update offer's file_32 with a private key, and writes the
 * signature into the offer's reply as file_32_sig.
 */
#include "tools/update-service/offer_signing.h"

#include <optional>

#include "tools/sign-installer/installer_signer.h"

namespace vexlo::service {

bool SignOfferedInstaller(Json::Value& offer, const std::string& privateKeyPath,
                          const std::string& filesFolder, std::string& error) {
    Json::Value* reply = &offer;
    // With a "check" member the reply is check.reply; if "reply" is missing, operator[] adds a
    // null member, and that fails the object test below.
    if (offer.isObject() && offer.isMember("check")) reply = &offer["check"]["reply"];
    if (!reply->isObject() || !(*reply)["file_32"].isString()) {
        error = "the offer's check reply has no file_32 text to sign";
        return false;
    }
    // An existing file_32_sig is kept and no file is read.
    if (reply->isMember("file_32_sig")) return true;
    const std::string address = (*reply)["file_32"].asString();
    // When there is no '/', rfind gives npos and npos + 1 is 0, so the whole text is the name. An
    // address ending in '/' leaves an empty name, which is rejected below.
    const std::string name = address.substr(address.rfind('/') + 1);
    if (filesFolder.empty() || name.empty() || name == "." || name == "..") {
        error = "file_32 must name a file of --files";
        return false;
    }
    const std::optional<std::string> signature = signing::SignFile(privateKeyPath, filesFolder + "/" + name);
    if (!signature) {
        error = "cannot sign " + filesFolder + "/" + name + " with " + privateKeyPath;
        return false;
    }
    (*reply)["file_32_sig"] = *signature;
    return true;
}

}  // namespace vexlo::service
