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
#include "device/DeviceState.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"

#include <nlohmann/json.hpp>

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
        runner.Fail(path + " holds no setting for a " + std::string(ModelName(pages.deviceType)));
        return ExitCode::BadFile;
    }
    const std::vector<FieldProblem> problems =
        CheckFileFor(file, pages.deviceType, pages.record.GetFirmware());
    for (const FieldProblem& problem : problems) {
        runner.Fail(path + ": " + Cp936ToUtf8(KeyAndValue(problem)) + " is not " +
                    AllowedValues(problem));
    }
    if (!problems.empty()) {
        runner.Fail(path + " refused, nothing written");
        return ExitCode::BadFile;
    }
    if (!NamesModel(file)) {
        runner.Note(path + " names no model (saved by an older version): its model is not checked");
    }
    if (const auto mismatch = FindModelMismatch(file, pages.deviceType)) {
        if (foreign == ForeignModel::Warned) {
            runner.Note(ModelMismatchWarning(*mismatch, Cp936ToUtf8));
        } else if (!runner.Options().force) {
            runner.Fail(path + " was saved from a " + Cp936ToUtf8(mismatch->saved) +
                        ", the device is a " + Cp936ToUtf8(mismatch->shown) +
                        ": nothing written (--force writes it all the same)");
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
        std::string line = "not written, the device does not use them now: " + KeyText(*key);
        for (auto more = std::next(key); more != sectionEnd; ++more) {
            line += ", " + std::string(ConfigKeyName(more->section, more->key));
        }
        runner.Note(line);
        key = sectionEnd;
    }
}

// Saves what the device holds into the backup folder before anything is written, under a name
// of its own: a name another run took meanwhile (devices saved in the same second) gets the next
// counter, created exclusively, so that no backup replaces another and none fails for the clash.
ExitCode Backup(CliRunner& runner, HeadlessDevice& pages) {
    const PasswordInFile password = PasswordOption(runner.Options());
    const std::optional<std::string> text = PagesFileText(runner, pages, password);
    if (!text) {
        return ExitCode::BadFile;
    }
    const std::filesystem::path folder(runner.Options().backupDir);
    const BackupSaved saved =
        SaveBackupUnderFreeName(TrimmedSerialNumber(pages.Identity()), LocalTime(runner.Now()),
                                [&](const std::string& fileName) {
                                    const SaveResult result =
                                        SaveFile((folder / fileName).string(), *text,
                                                 FileModeFor(password), Existing::Refuse);
                                    return NewFileResult{result.error, result.nameTaken};
                                });
    const std::string path = (folder / saved.fileName).string();
    if (saved.allNamesTaken) {
        runner.Fail("cannot write a backup into " + runner.Options().backupDir +
                    ": every name for this device and second is taken");
        return ExitCode::BadFile;
    }
    if (!saved.error.empty()) {
        runner.Fail("cannot write the backup " + path + ": " + saved.error);
        return ExitCode::BadFile;
    }
    runner.Note("saved what the device held to " + path);
    runner.Result()["backup"] = path;
    return ExitCode::Success;
}

// The differences as the output shows them: rows on stdout, or the result's "differences".
ExitCode ShowDifferences(CliRunner& runner, const std::vector<ConfigDifference>& differences) {
    if (runner.Options().json) {
        runner.Result()["differences"] = DifferencesJson(differences);
    } else {
        PrintDifferences(runner.Out(), differences);
    }
    return differences.empty() ? ExitCode::Success : ExitCode::Differences;
}

// Which pages of the write plan a write that ended early wrote, and which it did not (or only in
// part): those before the page it was on when it ended, unless one of their steps failed.
void NoteWrittenPages(CliRunner& runner, const HeadlessDevice& pages) {
    const std::vector<int> plan = PagesToWrite(pages.session);
    const std::size_t reached = static_cast<std::size_t>(runner.LastProgressStep());
    nlohmann::json written = nlohmann::json::array();
    nlohmann::json notWritten = nlohmann::json::array();
    for (std::size_t step = 0; step < plan.size(); ++step) {
        const int page = plan[step];
        const bool failed =
            std::any_of(pages.session.report.steps.begin(), pages.session.report.steps.end(),
                        [page](const FailedStep& failure) { return failure.pageIndex == page; });
        const bool done = step + 1 < reached || (step + 1 == reached && !runner.Interrupted());
        (done && !failed ? written : notWritten)
            .push_back(TabCaptions.at(static_cast<std::size_t>(page)));
    }
    runner.Result()["written"] = written;
    runner.Result()["notWritten"] = notWritten;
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
    return ShowDifferences(runner,
                           CompareConfigs(written, Snapshot(*readBack, PasswordInFile::Included),
                                          readBack->deviceType));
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
        runner.Note("the MQTT password is left out of " + options.file +
                    "; --include-password puts it in (the file is then readable by its owner "
                    "only)");
    }
    return SavePages(runner, pages, options.file, PasswordOption(options));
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
            runner.Fail("cannot make the backup folder " + options.backupDir + ": " +
                        error.message());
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
    ProfileValues written = Snapshot(pages, PasswordInFile::Included);
    LeaveOutUnwrittenPages(written, pages.session);
    WriteAll(pages.session);
    const ExitCode outcome = runner.Outcome(pages);
    if (outcome != ExitCode::Success || options.json) {
        NoteWrittenPages(runner, pages);
    }
    if (outcome != ExitCode::Success) {
        return outcome;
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
    return ShowDifferences(runner, CompareConfigs(Snapshot(pages, PasswordInFile::Included), device,
                                                  pages.deviceType));
}

} // namespace kelsun
