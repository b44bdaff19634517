#include "device/HeadlessPages.h"

#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "view/NetworkControls.h"
#include "view/TabSelectionsFromPages.h"

namespace kelsun {

namespace {

constexpr std::string_view kPollCommandCaption = "主动指令";
constexpr std::string_view kDeviceJsonCaption = "JSON设备";
constexpr std::string_view kTemplateCaption = "JSON模板";

} // namespace

HeadlessPages::HeadlessPages(DeviceConfig& record, const DeviceType& deviceType)
    : record_(record), deviceType_(deviceType), pollCommand_(pages_[kPagePollCmd]),
      deviceJson_(pages_[kPageJson]), jsonTemplate_(pages_[kPageJsonTemplate]),
      kt310_(pages_[kPageKt310]), kt310Threshold_(pages_[kPageKt310Threshold]) {
    tabs_.CreateTabs();
    // As the window's Network page starts: both contents in hex form.
    pages_[kPageNetwork].SetChecked(NetworkControl::RegistrationHexBox, true);
    pages_[kPageNetwork].SetChecked(NetworkControl::HeartbeatHexBox, true);
    // As the window's list pages do when they are created.
    pollCommand_.Attach(record_);
    deviceJson_.Attach(record_);
    jsonTemplate_.Attach(record_);
}

PageAccess& HeadlessPages::Page(int pageIndex) {
    return pages_.at(static_cast<std::size_t>(pageIndex));
}

bool HeadlessPages::HasTab(int pageIndex) const {
    return tabs_.FindPageTab(pageIndex) >= 0;
}

void HeadlessPages::InsertPageTab(int pageIndex, int position) {
    tabs_.InsertPageTab(pageIndex, position);
}

void HeadlessPages::RemovePageTab(int pageIndex) {
    tabs_.RemovePageTab(pageIndex);
}

void HeadlessPages::UpdatePageTabs() {
    tabs_.UpdatePageTabs(TabSelectionsFromPages(
        deviceType_, [this](int pageIndex) -> PageAccess& { return Page(pageIndex); }));
}

// The page and the entry it shows; a swap shows in the configuration-file tests.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void HeadlessPages::ShowEntry(int pageIndex, int item) {
    switch (pageIndex) {
    case kPagePollCmd:
        pollCommand_.ShowItem(item);
        break;
    case kPageJson:
        deviceJson_.ShowItem(item);
        break;
    case kPageJsonTemplate:
        jsonTemplate_.ShowItem(item);
        break;
    default:
        break;
    }
}

void HeadlessPages::AttachKt310Record(bool withThresholds) {
    kt310_.Attach(record_);
    if (withThresholds) {
        kt310Threshold_.Attach(record_);
    }
}

void HeadlessPages::ShowKt310Format() {
    kt310_.ShowBlock();
}

void HeadlessPages::ShowKt310Thresholds() {
    kt310Threshold_.Attach(record_);
}

bool HeadlessPages::Refused(const std::string& text, std::string_view caption) {
    if (text.empty()) {
        return false;
    }
    ShowMessage(text, caption);
    return true;
}

bool HeadlessPages::PressPageWrite(int pageIndex) {
    if (session_ == nullptr) {
        return false;
    }
    switch (pageIndex) {
    case kPagePollCmd: {
        const PollCommandBuild build = pollCommand_.BuildImage();
        if (Refused(PollCommandForm::FaultText(build.fault), kPollCommandCaption)) {
            return false;
        }
        WriteEntry(*session_, EntryList::PollCommand, build.image);
        return true;
    }
    case kPageJson: {
        const std::optional<DeviceJsonForm::Image> image = deviceJson_.BuildImage();
        if (!image) {
            ShowMessage(DeviceJsonForm::kAddressRefusal, kDeviceJsonCaption);
            return false;
        }
        WriteEntry(*session_, EntryList::DeviceJson, *image);
        return true;
    }
    case kPageJsonTemplate: {
        const TemplateBuild build = jsonTemplate_.BuildImage();
        if (Refused(JsonTemplateForm::RefusalText(build), kTemplateCaption)) {
            return false;
        }
        WriteEntry(*session_, EntryList::JsonTemplate, build.image);
        return true;
    }
    case kPageKt310:
    case kPageKt310Threshold: {
        const bool format = pageIndex == kPageKt310;
        if (!(format ? kt310_.Attached() : kt310Threshold_.Attached())) {
            return false;
        }
        const std::optional<Kt310Refusal> refusal =
            format ? kt310_.StoreForWrite() : kt310Threshold_.StoreForWrite();
        if (refusal) {
            ShowMessage(refusal->text, refusal->caption);
            return false;
        }
        WritePage(*session_, format ? kWriteKt310Format : kWriteKt310Threshold);
        return true;
    }
    default:
        return false;
    }
}

void HeadlessPages::ShowMessage(std::string_view text, std::string_view caption) {
    messages_.push_back(std::string(caption) + ": " + std::string(text));
    if (sink_) {
        sink_(text, caption);
    }
}

} // namespace kelsun
