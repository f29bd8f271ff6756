/*
 * Turns a UTF-16 invoke request into a call name and its argument texts, and supplies the fixed
 * reply texts that the movie object sends back.
 */
#include "platform/movie/external_calls.h"

#include <tinyxml.h>

#include "platform/base/text.h"

namespace vexlo::movie {

std::optional<ExternalCall> ParseExternalCall(std::u16string_view request) {
    // The length limit counts UTF-16 code units, before the conversion to UTF-8 for the parser.
    if (request.empty() || request.size() > kMaxExternalCallLength) return std::nullopt;
    const std::string text = platform::WideToUtf8(request);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) return std::nullopt;
    const TiXmlElement* invoke = document.RootElement();
    if (!invoke || std::string_view(invoke->Value()) != "invoke") return std::nullopt;
    const char* name = invoke->Attribute("name");
    if (!name || !*name) return std::nullopt;
    ExternalCall call;
    call.name = name;
    // Each child element of arguments gives one text, in order, up to the cap; an element without
    // direct text (empty, or holding only elements such as <object>) becomes an empty string, so
    // later arguments keep their positions.
    if (const TiXmlElement* arguments = invoke->FirstChildElement("arguments")) {
        for (const TiXmlElement* a = arguments->FirstChildElement();
             a && call.arguments.size() < kMaxExternalCallArguments; a = a->NextSiblingElement()) {
            const char* value = a->GetText();
            call.arguments.emplace_back(value ? value : "");
        }
    }
    return call;
}

std::u16string StateReply(PlaybackState state) {
    switch (state) {
        case PlaybackState::Idle: return u"<string>IDLE</string>";
        case PlaybackState::Buffering: return u"<string>BUFFERING</string>";
        case PlaybackState::Playing: return u"<string>PLAYING</string>";
        case PlaybackState::Paused: return u"<string>PAUSED</string>";
    }
    // Reached only for a value outside the four enumerators.
    return u"<string>IDLE</string>";
}

std::u16string PlayerReadyCall() {
    return u"<invoke name=\"playerReady\" returntype=\"xml\"><arguments><object><property id=\"id\">"
           u"<string>player</string></property></object></arguments></invoke>";
}

}  // namespace vexlo::movie
