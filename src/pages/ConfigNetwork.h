#pragma once

#include "pages/ConfigPage.h"

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class ConfigNetwork;
}

namespace kelsun {

class TypedTextFilter;

// Network and server settings (template 139): protocol, server address and port, registration
// and heartbeat packets. The two packet contents (1075, 1077) are each in hex form (box 1096,
// 1095 ticked: the text is the bytes as hex digits) or plain form (the text is the content).
// Both start in hex form. A click on a box converts its field to the form the box now shows;
// in hex form the user can type or paste only hex digits into the field (texts set by code are
// shown as they are). The protocol and heartbeat-response lists tell the main window when the
// user chooses, as they decide the tab set.
class CConfigNetwork : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigNetwork(QWidget* parent = nullptr);
    ~CConfigNetwork() override;

    // The Network section, key by key; a loaded packet content is taken as hex digits and ticks
    // its box.
    void LoadProfile(const CConfigProfile& profile) override;

private:
    void OnInitDialog();
    // Puts the field's text into the form its box now shows (hex form: the characters' codes as
    // hex; plain form: the hex digits read back into characters). Content that cannot be shown as
    // text (bytes that are no code-page-936 text) stays in hex form: the box is ticked again.
    static void ConvertContent(QLineEdit& edit, QCheckBox& box);

    std::unique_ptr<Ui::ConfigNetwork> ui_;
};

} // namespace kelsun
