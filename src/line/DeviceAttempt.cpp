/*
 * Takes one identified device through a chain of steps that stops at the first failure, and
 * records how it ended. ReadIdentity supplies the model, IMEI and serial number that the checks
 * and ResolveValues use; the resolved values go into Write, whose snapshot Verify compares with a
 * second read. Each failing step puts its cause into result_ through Fail and returns false.
 * Complete runs after the chain whatever its outcome, and a refused store call additionally fills
 * storeError_.
 */
#include "line/DeviceAttempt.h"

#include "common/Cp936Text.h"
#include "common/GbkText.h"
#include "device/ConfigCompare.h"
#include "device/ConfigFile.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/HeadlessDevice.h"
#include "device/Identification.h"
#include "link/DeviceLink.h"
#include "models/ModelTable.h"
#include "records/RecordStore.h"
#include "view/ConfigFields.h"
#include "view/SecretValue.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace kelsun {

namespace {

// Only the MQTT page has a field of this name; its value never leaves the device's pages.
constexpr std::string_view kPasswordField = "Password";

// A blank is ASCII and never the second byte of a double-byte character, so trimming the bytes
// keeps every character whole.
GbkText Trimmed(const GbkText& text) {
    std::string_view bytes = text.Bytes();
    // For two blanks, AB and one blank, the last other byte is at 3, so four bytes stay and then
    // the two leading blanks go, leaving AB. Text of blanks only becomes empty, and the min keeps
    // remove_prefix within that empty view when find_first_not_of returns npos.
    const std::size_t last = bytes.find_last_not_of(' ');
    bytes = bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
    bytes.remove_prefix(std::min(bytes.find_first_not_of(' '), bytes.size()));
    return GbkText(bytes);
}

// The failed steps in plain words: page and register row and why, or a page's own refusal.
std::string StepsText(const FailureReport& report) {
    std::string text;
    for (const FailedStep& step : report.steps) {
        std::string line = FailureLogLine(step);
        // A step without a log line falls back to its own reason, and one with neither adds no
        // stray separator: lines a, empty and b give "a; b".
        if (line.empty()) {
            line = step.reason;
        }
        if (!line.empty()) {
            text += (text.empty() ? "" : "; ") + line;
        }
    }
    return text;
}

std::string DifferencesText(const std::vector<ConfigDifference>& differences) {
    std::string text;
    for (const ConfigDifference& difference : differences) {
        // This text ends up in the result's detail and in the stored reason, so the password is
        // masked on both sides; a password mismatch still shows as a difference.
        const bool secret = difference.field == kPasswordField;
        text += (text.empty() ? "" : "; ") + difference.page + " " + difference.field +
                ": written " +
                (secret ? std::string(kMaskedValue) : Cp936ToUtf8(difference.onScreen)) +
                ", read " + (secret ? std::string(kMaskedValue) : Cp936ToUtf8(difference.inDevice));
    }
    return text;
}

// The state of a single attempt, passed from step to step in its members. It holds references to
// the place, the plan and the device, which must outlive it, and Run moves the results out, so an
// object serves one run.
class Attempt {
public:
    Attempt(const AttemptPlace& place, HeadlessDevice& device)
        : place_(place), plan_(place.plan), device_(device) {
        result_.station = place.station;
        result_.port = place.port;
    }

    AttemptOutcome Run() {
        const auto started = std::chrono::steady_clock::now();
        // The && chain is the order of the attempt: a step runs only if those before it returned
        // true. The refusals that need no write come first, and Begin stands directly before Write
        // so that the record has a row before the device is changed.
        const bool passed = ReadIdentity() && CheckModel() && CheckNotPassed() && ResolveValues() &&
                            ReadDevice() && Begin() && Write() && Verify();
        // Taken before Complete, which stores this duration; the time of the closing store call is
        // therefore not in it.
        result_.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        if (passed) {
            result_.failure = DeviceFailure::None;
            result_.detail.clear();
        }
        // Complete can still turn a passed device into RecordFailed if the store refuses, so the
        // result is moved out only afterwards.
        Complete();
        return {std::move(result_), std::move(storeError_)};
    }

private:
    // Returns false in every case, so that a step can end with "return Fail(...)" or put it after
    // || as the failing branch.
    bool Fail(DeviceFailure failure, std::string detail) {
        result_.failure = failure;
        result_.detail = std::move(detail);
        return false;
    }

    // A store call failed: the device is not written (or not recorded) and the station ends.
    bool FailStore(std::string error) {
        // The error is copied here because the next line moves it into the result's detail.
        storeError_ = error;
        return Fail(DeviceFailure::RecordFailed, std::move(error));
    }

    // An operation on `session` did not succeed: the line went, the line was stopped, or
    // `otherwise` with the failed steps in words (after `prefix`).
    bool FailOperation(const HeadlessDevice& device, DeviceFailure otherwise,
                       const std::string& prefix = {}) {
        const DeviceSession& session = device.session;
        // Checked first, since a vanished port also leaves failed steps behind, which would
        // otherwise be blamed on the device as `otherwise`. Any one of the three signs is enough.
        if (session.report.lineLost || place_.portLost || !place_.operation.link.PortOpen()) {
            return Fail(DeviceFailure::LineLost, "the port went away");
        }
        // A stop has no detail, so the stored reason is just the failure's name.
        if (session.StopRequested()) {
            return Fail(DeviceFailure::Stopped, {});
        }
        std::string detail = StepsText(session.report);
        // A page that refused its fields said why in a message of its own.
        for (const std::string& message : device.view.Messages()) {
            detail += (detail.empty() ? "" : "; ") + message;
        }
        // With no failed step and no message, a failed read back reads "read back: no answer".
        return Fail(otherwise, prefix + (detail.empty() ? "no answer" : detail));
    }

    bool ReadIdentity() {
        DeviceSession& session = device_.session;
        const bool answered = ReadIdentification(session);
        // The identity is copied into the result even when identification failed, so the attempt's
        // row shows whatever is known of the device.
        const FoundIdentity identity = device_.Identity();
        result_.model = std::string(ModelOf(device_.deviceType).name);
        result_.firmware = Cp936ToUtf8(identity.firmware);
        // Trimmed once here, so the table lookup, the row claim, the templates and the record all
        // work with the same text.
        imei_ = Trimmed(identity.imei);
        serialNumber_ = Trimmed(identity.serialNumber);
        result_.imei = Cp936ToUtf8(imei_);
        result_.serialNumber = Cp936ToUtf8(serialNumber_);
        result_.iccid = Cp936ToUtf8(Trimmed(identity.iccid));
        return answered || FailOperation(device_, DeviceFailure::NoAnswer);
    }

    bool CheckModel() {
        if (device_.deviceType == plan_.model) {
            return true;
        }
        return Fail(DeviceFailure::WrongModel,
                    "the file is for a " + std::string(ModelOf(plan_.model).name) +
                        ", the device is a " + std::string(ModelOf(device_.deviceType).name));
    }

    bool CheckNotPassed() {
        // With rewritePassed set the store is not asked at all.
        if (plan_.options.rewritePassed) {
            return true;
        }
        const RecordResult<bool> passed = place_.store.HasPassed(result_.imei);
        if (!passed.Ok()) {
            return FailStore(passed.error);
        }
        // A pass recorded earlier is a refusal of this device, not a store error, so the station
        // can go on.
        return !passed.value ||
               Fail(DeviceFailure::AlreadyPassed, "IMEI " + result_.imei + " has passed before");
    }

    // Works out the device's own values: finds and claims its table row, takes a counter number if
    // a template needs one, then has both checked together. Without a table the row part is
    // skipped and the values come from the templates alone.
    bool ResolveValues() {
        const ValueTable* table = plan_.table ? &*plan_.table : nullptr;
        const ValueRow* row = nullptr;
        if (table != nullptr) {
            const bool byImei = table->keyKind == ValueKey::Imei;
            const GbkText& key = byImei ? imei_ : serialNumber_;
            const std::string keyName = byImei ? "IMEI" : "SN";
            // An empty key is refused before the lookup, so the message says that the device gave
            // no key and not that the table lacks a row.
            if (key.Empty()) {
                return Fail(DeviceFailure::NoValues, "the device gave no " + keyName +
                                                         ", by which " + table->name +
                                                         " names its rows");
            }
            row = table->Find(key);
            if (row == nullptr) {
                return Fail(DeviceFailure::NoValues,
                            table->name + " has no row for " + keyName + " " + Cp936ToUtf8(key));
            }
            // The claim is made before any value is used, so two devices with the same key cannot
            // both be written from one row. The store gets the key as UTF-8, while the table is
            // searched with the device's own bytes.
            const RecordResult<bool> claimed =
                place_.store.ClaimRow(table->name, Cp936ToUtf8(key), DeviceName());
            if (!claimed.Ok()) {
                return FailStore(claimed.error);
            }
            // A successful call with the value false means that the row is already held; this
            // refuses the device and leaves the store usable.
            if (!claimed.value) {
                return Fail(DeviceFailure::NoValues, table->name + " row " + keyName + " " +
                                                         Cp936ToUtf8(key) +
                                                         " is taken by another device");
            }
        }
        std::optional<std::int64_t> counter;
        // Taken only after the row is found and claimed, so a device refused for its row uses up
        // no number. Without a counter in the templates the optional stays empty and the store is
        // not called.
        if (plan_.templates.UsesCounter()) {
            const RecordResult<std::int64_t> taken =
                place_.store.TakeCounter(plan_.templates.counterName, plan_.templates.counterStart);
            if (!taken.Ok()) {
                return FailStore(taken.error);
            }
            counter = taken.value;
        }
        DeviceValuesResult values =
            ValuesForDevice(row, table, plan_.templates,
                            {imei_, serialNumber_, device_.record.GetFirmware()}, counter);
        // The problems are joined, so one attempt names every bad value it found and not just the
        // first.
        if (!values.problems.empty()) {
            std::string detail;
            for (const std::string& problem : values.problems) {
                detail += (detail.empty() ? "" : "; ") + problem;
            }
            return Fail(DeviceFailure::BadValue, std::move(detail));
        }
        values_ = std::move(values.values);
        // Begin passes these to the store as part of the attempt's start, so they must be in the
        // result before it runs. A device refused earlier is recorded with none.
        for (const DeviceValue& value : values_) {
            result_.values.emplace_back(
                std::string(ConfigKeyName(value.key.section, value.key.key)),
                Cp936ToUtf8(value.value));
        }
        return true;
    }

    // Everything the device holds, so that keys the file lacks keep the device's own values.
    bool ReadDevice() {
        // Must come before Write, which loads the file over the pages filled here; otherwise keys
        // missing from the file would be written from pages that never held the device's values.
        ReadAll(device_.session, OkLine::LeftToCaller);
        return !device_.session.report.Failed() || FailOperation(device_, DeviceFailure::NoAnswer);
    }

    bool Begin() {
        const RecordResult<std::int64_t> id = place_.store.BeginAttempt(Start());
        if (!id.Ok()) {
            return FailStore(id.error);
        }
        // Having an id tells Complete to finish this row and not to begin another.
        recordId_ = id.value;
        return true;
    }

    // Builds the final pages in layers, each over the last: what ReadDevice read, then the line's
    // file, then this device's values. A key present in both the file and values_ therefore ends
    // with the device's own value.
    bool Write() {
        LoadProfileIntoPages(plan_.file, device_.view, device_.record, device_.deviceType);
        CConfigProfile values{ProfileSections()};
        values.UseConfigFileRules();
        // The values travel as the text of a configuration file, so they go through the same
        // loading as the line's file.
        values.SetPathAndContents("device values", ValuesFileText(values_));
        LoadProfileIntoPages(values, device_.view, device_.record, device_.deviceType);
        // The snapshot is taken from the pages and not from the file, so Verify compares two
        // snapshots made the same way. It has to be taken after both loads and includes the
        // password, so that a password that did not arrive is noticed too.
        written_ = SnapshotPages(device_.view, device_.record, device_.deviceType,
                                 PasswordInFile::Included)
                       .values;
        LeaveOutUnwrittenPages(written_, device_.session);
        return WriteAll(device_.session, OkLine::LeftToCaller) ||
               FailOperation(device_, DeviceFailure::WriteFailed);
    }

    bool Verify() {
        // A second device object with pages of its own: reading back into device_ would start from
        // pages that already show the written values, and a value not read could pass for a match.
        HeadlessDevice readBack(place_.operation);
        if (!ConnectDevice(readBack.session)) {
            // The failure is taken from readBack, because its session holds the steps and messages
            // of this second read.
            return FailOperation(readBack, DeviceFailure::NoAnswer, "read back: ");
        }
        ReadAll(readBack.session, OkLine::LeftToCaller);
        if (readBack.session.report.Failed()) {
            return FailOperation(readBack, DeviceFailure::NoAnswer, "read back: ");
        }
        const std::vector<ConfigDifference> differences =
            CompareConfigs(written_,
                           SnapshotPages(readBack.view, readBack.record, readBack.deviceType,
                                         PasswordInFile::Included)
                               .values,
                           device_.deviceType);
        return differences.empty() ||
               Fail(DeviceFailure::VerifyFailed, DifferencesText(differences));
    }

    // The attempt's row completed; a device refused before writing gets its row now.
    void Complete() {
        // The store has already refused a call in this attempt, so it is not asked again.
        if (!storeError_.empty()) {
            return;
        }
        // No id means that the attempt ended before Begin succeeded. The row begun here carries
        // what the result holds by now, such as the identity of a device of the wrong model.
        if (!recordId_) {
            const RecordResult<std::int64_t> id = place_.store.BeginAttempt(Start());
            if (!id.Ok()) {
                FailStore(id.error);
                return;
            }
            recordId_ = id.value;
        }
        // The reason stays empty for a pass. Otherwise it is the failure's name, followed by a
        // colon and the detail when there is one.
        const bool passed = result_.Passed();
        std::string reason;
        if (!passed) {
            reason = std::string(DeviceFailureName(result_.failure));
            if (!result_.detail.empty()) {
                reason += ": " + result_.detail;
            }
        }
        const RecordResult<RecordDone> done = place_.store.CompleteAttempt(
            *recordId_, passed ? AttemptResult::Passed : AttemptResult::Failed, reason,
            result_.duration);
        if (!done.Ok()) {
            // Overwrites the outcome, so a device that was written and verified is still returned
            // as RecordFailed if its row could not be completed.
            FailStore(done.error);
        }
    }

    // Built from the result as it stands at the call, so the fields not yet resolved are empty.
    // Only the file name of the configuration goes in, without its folder; the full text goes in
    // beside it.
    AttemptStart Start() const {
        return {
            place_.stationName, place_.port,
            result_.model,      result_.firmware,
            result_.imei,       result_.serialNumber,
            result_.iccid,      std::filesystem::path(plan_.options.configFile).filename().string(),
            plan_.fileText,     result_.values};
    }

    // Who holds a claimed row: the device's IMEI, or its serial number when it has none.
    std::string DeviceName() const {
        return result_.imei.empty() ? result_.serialNumber : result_.imei;
    }

    const AttemptPlace& place_;
    const LinePlan& plan_;
    HeadlessDevice& device_;
    DeviceResult result_;
    std::string storeError_;
    GbkText imei_; // as the device gave it, blanks trimmed
    GbkText serialNumber_;
    std::vector<DeviceValue> values_;
    // What Write left on the pages, for Verify to compare against.
    ProfileValues written_{ProfileSections()};
    // Empty until the store has given the attempt a row.
    std::optional<std::int64_t> recordId_;
};

} // namespace

AttemptOutcome RunDeviceAttempt(const AttemptPlace& place, HeadlessDevice& device) {
    return Attempt(place, device).Run();
}

} // namespace kelsun
