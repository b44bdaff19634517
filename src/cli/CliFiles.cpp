/*
 * Moves configurations between files and the pages of a headless device. Loading yields a profile
 * or nothing, with the reason given to the runner; saving goes from Snapshot through
 * PagesFileText, which adds the device section and checks the values, to SavePages, which writes
 * the text. The password choice decides both what the snapshot contains and the file's mode, so
 * both steps must get the same one.
 */
#include "cli/CliFiles.h"

#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "models/ModelTable.h"
#include "view/ConfigFields.h"
#include "view/MainWindowControls.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace kelsun {

namespace {

std::string Formatted(const char* format, const std::tm& time) {
    // The 19 characters of a date and time with a four-digit year fit with room for the
    // terminator; strftime returns 0 when a text does not fit, which gives an empty string.
    std::array<char, 32> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &time);
    return {buffer.data(), length};
}

} // namespace

std::optional<CConfigProfile> LoadConfigFile(CliRunner& runner, const std::string& path) {
    CConfigProfile profile{ProfileSections()};
    // Set before SetPath, which does the loading, so that the file is read by these rules.
    profile.UseConfigFileRules();
    switch (profile.SetPath(path)) {
    case ProfileLoad::Loaded:
        return profile;
    case ProfileLoad::Missing:
        runner.Fail("cannot read the configuration file " + path);
        return std::nullopt;
    case ProfileLoad::TooLarge:
        runner.Fail(path + " is larger than " + std::to_string(CConfigProfile::kMaxFileBytes) +
                    " bytes: no configuration file");
        return std::nullopt;
    }
    return std::nullopt;
}

bool HoldsSettingsFor(const CConfigProfile& file, DeviceType deviceType) {
    for (const ProfileSection section : ModelOf(deviceType).fileSections) {
        const std::size_t keys = ProfileSections()[static_cast<std::size_t>(section)].keys.size();
        for (std::size_t key = 0; key < keys; ++key) {
            if (file.Contains(section, key)) {
                return true;
            }
        }
    }
    return false;
}

ProfileValues Snapshot(HeadlessDevice& pages, PasswordInFile password) {
    return SnapshotPages(pages.view, pages.record, pages.deviceType, password).values;
}

std::string SavedAtText(const std::tm& time) {
    return Formatted("%Y-%m-%d %H:%M:%S", time);
}

std::optional<std::string> PagesFileText(CliRunner& runner, HeadlessDevice& pages,
                                         PasswordInFile password) {
    ProfileValues values = Snapshot(pages, password);
    // Added before the check below, so that the device section's values are checked too.
    AddDeviceSection(values, pages, SavedAtText(LocalTime(runner.Now())));
    if (const std::vector<FieldProblem> unstorable = UnstorableValues(values);
        !unstorable.empty()) {
        runner.Fail("cannot save " + Cp936ToUtf8(KeyAndValue(unstorable.front())) +
                    ": it holds a NUL or a line break, which a file cannot hold");
        return std::nullopt;
    }
    return values.Text();
}

FileMode FileModeFor(PasswordInFile password) {
    return password == PasswordInFile::Included ? FileMode::OwnerOnly : FileMode::Shared;
}

ExitCode SavePages(CliRunner& runner, HeadlessDevice& pages, const std::string& path,
                   PasswordInFile password) {
    // The text is complete before the file is touched: a value that cannot be stored leaves an
    // existing file as it was.
    const std::optional<std::string> text = PagesFileText(runner, pages, password);
    if (!text) {
        return ExitCode::BadFile;
    }
    const SaveResult saved = SaveFile(path, *text, FileModeFor(password), Existing::Replace);
    if (!saved.error.empty()) {
        runner.Fail("cannot write " + path + ": " + saved.error);
        return ExitCode::BadFile;
    }
    return ExitCode::Success;
}

} // namespace kelsun
