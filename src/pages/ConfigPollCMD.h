#pragma once

#include "pages/ConfigPage.h"
#include "pages/ModbusRequestText.h"
#include "pages/PageMessage.h"
#include "view/PollCommandForm.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Ui {
class ConfigPollCMD;
}

namespace kelsun {

class CConfigProfile;
class DeviceConfig;

// Active poll commands: the six commands of the record's PollCommand list that the device sends
// on its serial side, one at a time, chosen in the index list 1098, with a small Modbus read
// request builder and a sample of the report the settings produce.
class CConfigPollCMD : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigPollCMD(QWidget* parent = nullptr);
    ~CConfigPollCMD() override;

    // Where the page's message boxes go (the JSON device reminder, refused commands); see
    // PageMessage.
    void SetMessage(PageMessage message) { message_ = std::move(message); }

    // Keeps the record (owned by the main window, which outlives the page), clears "Modbus指令",
    // disables the builder fields and shows command 0.
    void AttachRecord(DeviceConfig& record) override;
    // Fills the controls from command `index` of the record and selects it in the index list;
    // the current command index stays as it is. An index outside the list shows nothing.
    void ShowItem(int index);
    // Section PollCommand: hex texts copied over the start of their entry (an odd-length text
    // changes nothing), then shows the selected command again.
    void LoadProfile(const CConfigProfile& profile) override;

    // The page's values and rules, shared with the headless pages.
    PollCommandForm& Form() { return form_; }
    const PollCommandForm& Form() const { return form_; }

    // Write button 1: sends the image of the controls. A field the entry cannot take (a command
    // that is no whole hex bytes or too long, a period or report count out of range) is refused
    // with a message naming it and nothing is sent. The main window writes the command and
    // stores it in the record.
    void OnWritePage();
    // Stores what was typed on the page into the shown command; false when the command cannot
    // take it (the page has said why).
    bool StoreShownEdits();
    // Read button 1103: asks the main window to read the six commands.
    void OnReadPage();

    int ShownIndex() const { return form_.ShownIndex(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Switching commands stores what was changed on the page since the command was shown, and
    // refuses (staying on the command) what the entry cannot take.
    void OnCommandChosen(int index);
    // The builder's fields for a command; an empty builder for one shorter than a request.
    void ShowCommandInBuilder(std::string_view commandText);
    void FillBuilder(const ModbusRequestFields& fields);
    void OnDownstreamChosen();
    void OnModbusCommandClicked(bool checked);
    // Report format chosen, or a command chosen: sample, caption, JSON device reminder, and the
    // main window decides the tabs again.
    void HandleReportFormat();
    // BuildModbusCommand into the command field; nothing without a function code.
    void RunRequestBuilder();
    // A typed request read back into the builder, which then rebuilds it with its CRC.
    void ParseCommandIntoBuilder();
    void RemindJsonDevice();
    void LimitReportCount();
    void LimitTimingDelay();
    void RefreshSample();
    // Tells the technician why the image cannot be built; false when it can.
    bool RefuseFault(PollCommandFault fault);

    std::unique_ptr<Ui::ConfigPollCMD> ui_;
    PollCommandForm form_;
    // The controls as the shown command filled them: what differs now was changed on the page.
    PollCommandFields shownFields_;
    PageMessage message_;
    // While a stored command's head fills the builder, which must not rebuild the command.
    bool showingStoredCommand_ = false;
};

} // namespace kelsun
