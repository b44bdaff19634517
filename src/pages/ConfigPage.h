#pragma once

#include "pages/PageMessage.h"
#include "pages/WidgetControls.h"
#include "view/PageRequests.h"

#include <QWidget>

namespace kelsun {

class CConfigProfile;
class DeviceConfig;

// Base of the nine configuration pages: a child window of the main window's tab control that
// knows its page index and answers PageAccess by looking its controls up by the "controlId"
// property that its .ui gives them. Requests go to the main window through PageRequests, which
// the main window hands over when it creates the page.
class ConfigPage : public QWidget, public WidgetControls {
    Q_OBJECT

public:
    explicit ConfigPage(int pageIndex, QWidget* parent = nullptr);

    int PageIndex() const { return pageIndex_; }
    int TemplateId() const;
    void SetRequests(PageRequests* requests) { requests_ = requests; }

    // Pages that keep entries of the record (poll commands, JSON devices, JSON templates, the
    // KT310 pages) take the main window's record here; it outlives the page. Others ignore it.
    virtual void AttachRecord(DeviceConfig& record);
    // Puts the profile's values for this page into its controls (or into the record); pages
    // without profile keys ignore it.
    virtual void LoadProfile(const CConfigProfile& profile);

protected:
    // The control with the id, or nullptr.
    QWidget* Control(int controlId) const;
    // Where requests go; nullptr until the main window has created the page.
    PageRequests* Requests() const { return requests_; }
    // A list or KT310-C page's write button: a refusal goes to `message` (a refusal without text
    // shows nothing), anything else to the main window to be written.
    void SendPrepared(const PageWrite& write, const PageMessage& message);

private:
    int pageIndex_;
    PageRequests* requests_ = nullptr;
};

} // namespace kelsun
