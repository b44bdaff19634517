/*
 * Turns what a page shows into one PageWrite value without sending it. The overload taking an
 * index picks the form; list forms build an entry image or give a fault, while the KT310-C forms
 * store into their record and yield a page code. Callers have to look at which alternative the
 * variant holds before acting on it.
 */
#include "view/PageWrite.h"

#include "models/PageTable.h"
#include "view/DeviceJsonForm.h"
#include "view/JsonTemplateForm.h"
#include "view/Kt310Form.h"
#include "view/PollCommandForm.h"

#include <optional>
#include <string>
#include <utility>

namespace kelsun {
namespace {

// A list page's box is captioned with the page's tab.
PageRefusal ListPageRefusal(int pageIndex, std::string text) {
    return {std::move(text), std::string(TabCaptions.at(static_cast<std::size_t>(pageIndex)))};
}

// Copies the whole image, the index byte at its end included, so the result does not depend on the
// form or the build.
template <typename Image> EntryWrite EntryOf(EntryList list, const Image& image) {
    return {list, std::vector<std::uint8_t>(image.begin(), image.end())};
}

// A KT310-C page's checks run before it looks for its record, so a page without one still says
// what is wrong with its fields.
PageWrite Kt310Write(const std::optional<PageRefusal>& refusal, bool attached, PageWriteCode code) {
    if (refusal) {
        return *refusal;
    }
    if (!attached) {
        // Still a refusal although its text is empty: a caller must test the alternative, not the
        // text, to know that nothing is to be sent.
        return PageRefusal{};
    }
    return code;
}

} // namespace

PageWrite PreparePageWrite(const PollCommandForm& form) {
    const PollCommandBuild build = form.BuildImage();
    if (build.fault != PollCommandFault::None) {
        return ListPageRefusal(kPagePollCommand, PollCommandForm::FaultText(build.fault));
    }
    return EntryOf(EntryList::PollCommand, build.image);
}

PageWrite PreparePageWrite(const DeviceJsonForm& form) {
    const std::optional<DeviceJsonForm::Image> image = form.BuildImage();
    if (!image) {
        return ListPageRefusal(kPageJson, std::string(DeviceJsonForm::kAddressRefusal));
    }
    return EntryOf(EntryList::DeviceJson, *image);
}

PageWrite PreparePageWrite(const JsonTemplateForm& form) {
    const TemplateBuild build = form.BuildImage();
    // Here the refusal text itself is the test: an empty one means the build succeeded. It is not
    // const so that it can be moved into the result.
    if (std::string refusal = JsonTemplateForm::RefusalText(build); !refusal.empty()) {
        return ListPageRefusal(kPageJsonTemplate, std::move(refusal));
    }
    return EntryOf(EntryList::JsonTemplate, build.image);
}

PageWrite PreparePageWrite(Kt310Form& form) {
    // StoreForWrite changes the record, so preparing this write is not a read-only query as it is
    // for the list forms.
    return Kt310Write(form.StoreForWrite(), form.Attached(), kWriteKt310Format);
}

PageWrite PreparePageWrite(Kt310ThresholdForm& form) {
    return Kt310Write(form.StoreForWrite(), form.Attached(), kWriteKt310Threshold);
}

PageWrite PreparePageWrite(const PageForms& forms, int pageIndex) {
    switch (pageIndex) {
    case kPagePollCommand:
        return PreparePageWrite(forms.pollCommand);
    case kPageJson:
        return PreparePageWrite(forms.deviceJson);
    case kPageJsonTemplate:
        return PreparePageWrite(forms.jsonTemplate);
    case kPageKt310:
        return PreparePageWrite(forms.kt310);
    case kPageKt310Threshold:
        return PreparePageWrite(forms.kt310Threshold);
    default:
        return PageRefusal{};
    }
}

} // namespace kelsun
