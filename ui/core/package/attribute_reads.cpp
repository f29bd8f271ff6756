/*
 * Keeps a per-thread stack of recorders linked through outer_, and adds each noted lookup to the
 * innermost one only; without a recorder or element nothing is kept.
 */
#include "ui/core/package/attribute_reads.h"

namespace vexlo::ui {
namespace {

thread_local AttributeReadRecorder* t_recorder = nullptr;

}  // namespace

AttributeReadRecorder::AttributeReadRecorder() : outer_(t_recorder) { t_recorder = this; }

AttributeReadRecorder::~AttributeReadRecorder() { t_recorder = outer_; }

void AttributeReadRecorder::Note(const TiXmlElement* element, std::u16string_view name, ValueKind kind) {
    if (t_recorder && element) t_recorder->reads_.push_back({element, std::u16string(name), kind});
}

}  // namespace vexlo::ui
