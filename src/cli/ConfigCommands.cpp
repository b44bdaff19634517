// The commands that move a configuration between a file and the device: read, write, diff.

#include "cli/CliCommands.h"
#include "cli/CliFiles.h"
#include "cli/CliOutput.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "device/BackupName.h"
#include "device/ConfigCompare.h"
#include "device/ConfigFile.h"
#include "device/ConfigWriter.h"
#include "models/ModelTable.h"
#include "view/MainWindowControls.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <system_error>

namespace kelsun {

namespace {

PasswordInFile PasswordOption(const CliOptions& options) {
    return options.includePassword ? PasswordInFile::Included : PasswordInFile::LeftOut;
}

bool HasMqtt(DeviceType deviceType) {
    const std::span<const ProfileSection> sections = ModelOf(deviceType).fileSections;
    return std::find(sections.begin(), sections.end(), ProfileSection::MQTT) != sections.end();
}

// Opens the port, identifies the device and reads every page of it.
ExitCode ReadDevice(CliRunner& runner, HeadlessDevice& pages) {
    if (const ExitCode code = runner.OpenPort(); code != ExitCode::Success) {
        return code;
    }
    if (const ExitCode code = runner.Identify(pages); code != ExitCode::Success) {
        return code;
    }
    return runner.ReadAll(pages);
}

// Whether a file saved from another model refuses the run or is only warned about.
enum class ForeignModel : std::uint8_t { Refused, Warned };

// Refuses a file without any setting for the identified device or with a value outside its
// field (one line each), and one saved from another model when `foreign` says so; warns of
// the other model otherwise.
ExitCode AcceptFileFor(CliRunner& runner, const CConfigProfile& file, HeadlessDevice& pages,
                       ForeignModel foreign) {
    const std::string& path = runner.Options().file;
    if (!HoldsSettingsFor(file, pages.deviceType)) {
        runner.Err() << "kelsun-cli: " << path << " holds no setting for a "
                     << ModelName(pages.deviceType) << "\n";
        return ExitCode::BadFile;
    }
    const std::vector<FieldProblem> problems = CheckFileFor(file, pages.deviceType);
    for (const FieldProblem& problem : problems) {
        runner.Err() << "kelsun-cli: " << path << ": " << Cp936ToUtf8(GbkText(KeyAndValue(problem)))
                     << " is not " << AllowedValues(problem.field) << "\n";
    }
    if (!problems.empty()) {
        runner.Err() << "kelsun-cli: " << path << " refused, nothing written\n";
        return ExitCode::BadFile;
    }
    if (!NamesModel(file)) {
        runner.Err() << "kelsun-cli: " << path
                     << " names no model (saved by an older version): its model is not checked\n";
    }
    if (const auto mismatch = FindModelMismatch(file, pages.deviceType)) {
        if (foreign == ForeignModel::Warned) {
            runner.Err() << "kelsun-cli: " << ModelMismatchWarning(*mismatch, Cp936ToUtf8) << "\n";
        } else if (!runner.Options().force) {
            runner.Err() << "kelsun-cli: " << path << " was saved from a "
                         << Cp936ToUtf8(mismatch->saved) << ", the device is a "
                         << Cp936ToUtf8(mismatch->shown)
                         << ": nothing written (--force writes it all the same)\n";
            return ExitCode::BadFile;
        }
    }
    return ExitCode::Success;
}

// One line per section of the keys the file holds that write all leaves out.
void ReportKeysNotWritten(CliRunner& runner, const std::vector<ConfigKey>& keys) {
    for (auto key = keys.begin(); key != keys.end();) {
        const auto sectionEnd = std::find_if(key, keys.end(), [&key](const ConfigKey& other) {
            return other.section != key->section;
        });
        runner.Err() << "kelsun-cli: not written, the device does not use them now: "
                     << KeyText(*key);
        for (auto more = std::next(key); more != sectionEnd; ++more) {
            runner.Err() << ", " << ConfigKeyName(more->section, more->key);
        }
        runner.Err() << "\n";
        key = sectionEnd;
    }
}

// Saves what the device holds into the backup folder before anything is written.
ExitCode Backup(CliRunner& runner, HeadlessDevice& pages) {
    const std::string serial = pages.view.Panel().Text(MainControl::SerialNumberEdit);
    const std::filesystem::path path = std::filesystem::path(runner.Options().backupDir) /
                                       BackupFileName(serial, LocalTime(runner.Now()));
    const ExitCode code =
        SavePages(runner, pages, path.string(), PasswordOption(runner.Options()), true);
    if (code == ExitCode::Success) {
        runner.Err() << "kelsun-cli: saved what the device held to " << path.string() << "\n";
    }
    return code;
}

// Reads the device back into fresh pages and compares it with what was written.
ExitCode Verify(CliRunner& runner, const ProfileValues& written) {
    const std::unique_ptr<HeadlessDevice> readBack = runner.NewPages();
    if (const ExitCode code = runner.Identify(*readBack); code != ExitCode::Success) {
        return code;
    }
    if (const ExitCode code = runner.ReadAll(*readBack); code != ExitCode::Success) {
        return code;
    }
    const std::vector<ConfigDifference> differences = CompareConfigs(
        written, Snapshot(*readBack, PasswordInFile::Included), readBack->deviceType);
    PrintDifferences(runner.Out(), differences, runner.Options().json);
    return differences.empty() ? ExitCode::Success : ExitCode::Differences;
}

// The device read into the runner's pages, and the file checked against the device it found.
ExitCode ReadDeviceForFile(CliRunner& runner, const CConfigProfile& file, ForeignModel foreign) {
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = ReadDevice(runner, pages); code != ExitCode::Success) {
        return code;
    }
    return AcceptFileFor(runner, file, pages, foreign);
}

} // namespace

ExitCode RunRead(CliRunner& runner) {
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = ReadDevice(runner, pages); code != ExitCode::Success) {
        return code;
    }
    const CliOptions& options = runner.Options();
    if (!options.includePassword && HasMqtt(pages.deviceType)) {
        runner.Err() << "kelsun-cli: the MQTT password is left out of " << options.file
                     << "; --include-password puts it in (the file is then readable by its "
                        "owner only)\n";
    }
    return SavePages(runner, pages, options.file, PasswordOption(options), false);
}

ExitCode RunWrite(CliRunner& runner) {
    const CliOptions& options = runner.Options();
    const std::optional<CConfigProfile> file = LoadConfigFile(runner, options.file);
    if (!file) {
        return ExitCode::BadFile;
    }
    if (!options.backupDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.backupDir, error);
        if (error) {
            runner.Err() << "kelsun-cli: cannot make the backup folder " << options.backupDir
                         << ": " << error.message() << "\n";
            return ExitCode::BadFile;
        }
    }
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = ReadDeviceForFile(runner, *file, ForeignModel::Refused);
        code != ExitCode::Success) {
        return code;
    }
    if (!options.backupDir.empty()) {
        if (const ExitCode code = Backup(runner, pages); code != ExitCode::Success) {
            return code;
        }
    }
    LoadProfileIntoPages(*file, pages.view, pages.record, pages.deviceType);
    ReportKeysNotWritten(runner, KeysNotWritten(*file, pages.view, pages.record, pages.deviceType));
    const ProfileValues written = Snapshot(pages, PasswordInFile::Included);
    WriteAll(pages.session);
    if (const ExitCode code = runner.Outcome(pages); code != ExitCode::Success) {
        return code;
    }
    return options.verify ? Verify(runner, written) : ExitCode::Success;
}

ExitCode RunDiff(CliRunner& runner) {
    const std::optional<CConfigProfile> file = LoadConfigFile(runner, runner.Options().file);
    if (!file) {
        return ExitCode::BadFile;
    }
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = ReadDeviceForFile(runner, *file, ForeignModel::Warned);
        code != ExitCode::Success) {
        return code;
    }
    const ProfileValues device = Snapshot(pages, PasswordInFile::Included);
    // Loaded over what the device holds, so a key the file lacks is no difference, as it would
    // change nothing when written.
    LoadProfileIntoPages(*file, pages.view, pages.record, pages.deviceType);
    const std::vector<ConfigDifference> differences =
        CompareConfigs(Snapshot(pages, PasswordInFile::Included), device, pages.deviceType);
    PrintDifferences(runner.Out(), differences, runner.Options().json);
    return differences.empty() ? ExitCode::Success : ExitCode::Differences;
}

} // namespace kelsun
