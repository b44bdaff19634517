#pragma once

#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "view/Kt310Form.h"

#include <cstdint>
#include <memory>

namespace Ui {
class ConfigKT310;
}

namespace kelsun {

class DeviceConfig;

// KT310-C sensor reporting format: collection period, readings per report, hex pass-through or
// JSON report with its header fields, key names and up to five extra attributes, and a sample
// of the report. The values live in the record's KT310OnlineTH block.
class CConfigKT310 : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigKT310(QWidget* parent = nullptr);
    ~CConfigKT310() override;

    // Where the page's message boxes go (collection period and report count checks); see
    // PageMessage.
    void SetMessage(PageMessage message) { message_ = std::move(message); }

    // On each identification of a KT310-C: keeps the record (owned by the main window, which
    // outlives the page), shows attribute 1, the data format, collection period and report
    // count; the boxes, key names and attribute fields keep what they show.
    void AttachRecord(DeviceConfig& record) override;
    // After the block was read from the sensor: every control from the record.
    void ShowBlock();

    // Write button 1: checks the collection period (120..65535 s; otherwise a message and
    // nothing is stored or sent), stores the page into the record and asks the main window to
    // write the block.
    void OnWritePage();
    // Checks and stores the page's fields into the record as a write would, without writing;
    // false when refused (the page has said why). Nothing to store before a sensor was attached.
    bool StoreShownEdits();
    // Read button 1132: asks the main window to read the block.
    void OnReadPage();

    int CurrentAttribute() const { return form_.CurrentAttribute(); }
    Kt310Form& Form() { return form_; }

private:
    void SwitchAttribute();
    void CheckReportCount();
    void RefreshSample();
    void ShowMessage(const QString& text, const QString& caption) const;

    std::unique_ptr<Ui::ConfigKT310> ui_;
    Kt310Form form_;
    PageMessage message_;
};

} // namespace kelsun
