#include "line/LinePlan.h"

#include "common/Cp936Text.h"
#include "common/GbkText.h"
#include "device/ConfigFile.h"
#include "models/ModelTable.h"
#include "records/RecordStore.h"
#include "view/ConfigFileCheck.h"

#include <algorithm>
#include <filesystem>
#include <span>

namespace kelsun {

namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void CheckPorts(const std::vector<std::string>& ports, std::vector<std::string>& problems) {
    if (ports.empty()) {
        problems.emplace_back("no port given: a line needs at least one station");
    }
    // Each name is searched for among those before it, and the search returns port itself when
    // none is equal. With COM1, COM2, COM1 the third finds the first and is reported once.
    for (auto port = ports.begin(); port != ports.end(); ++port) {
        if (port->empty()) {
            problems.emplace_back("a port without a name");
        } else if (std::find(ports.begin(), port, *port) != port) {
            problems.push_back("port " + *port + " given twice: one station per port");
        }
    }
}

// The configuration file into the plan, every value that does not fit its field a problem; false
// when its model is not known, so that nothing further can be checked against it.
bool ReadConfigFile(LinePlan& plan, std::vector<std::string>& problems) {
    const std::string& path = plan.options.configFile;
    plan.file.UseConfigFileRules();
    switch (plan.file.SetPath(path, plan.fileText)) {
    case ProfileLoad::Loaded:
        break;
    case ProfileLoad::Missing:
        problems.push_back("cannot read the configuration file " + path);
        return false;
    case ProfileLoad::TooLarge:
        problems.push_back(path + " is larger than " +
                           std::to_string(CConfigProfile::kMaxFileBytes) +
                           " bytes: no configuration file");
        return false;
    }
    if (!NamesModel(plan.file)) {
        problems.push_back(path +
                           ": [Device] Model= is empty: a line must know which model it writes "
                           "(save the file from a device of that model)");
        return false;
    }
    plan.model = ModelOfFile(plan.file);
    if (plan.model == DeviceType::None) {
        problems.push_back(path + ": [Device] Model= names no model this program knows");
        return false;
    }
    const std::vector<FieldProblem> bad =
        CheckFileFor(plan.file, plan.model, SavedFirmware(plan.file));
    for (const FieldProblem& problem : bad) {
        problems.push_back(path + ": " + Cp936ToUtf8(KeyAndValue(problem)) + " is not " +
                           AllowedValues(problem));
    }
    return true;
}

void ReadValues(LinePlan& plan, std::vector<std::string>& problems) {
    const std::span<const ProfileSection> sections = ModelOf(plan.model).fileSections;
    const std::string& path = plan.options.valuesFile;
    if (!path.empty()) {
        ValueTableRead read = ReadValueTableFile(path, sections, SavedFirmware(plan.file));
        plan.table = std::move(read.table);
        problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    }
    const std::span<const ConfigKey> columns =
        plan.table ? std::span<const ConfigKey>(plan.table->columns) : std::span<const ConfigKey>();
    ValueTemplatesRead templates =
        ReadValueTemplates(plan.fileText, FileName(plan.options.configFile), sections, columns,
                           SavedFirmware(plan.file));
    plan.templates = std::move(templates.templates);
    problems.insert(problems.end(), templates.problems.begin(), templates.problems.end());
}

// Opens the store once so that a line whose records cannot be kept does not start.
void CheckRecordPlace(const std::string& place, std::vector<std::string>& problems) {
    if (place.empty()) {
        problems.emplace_back("no place for the records given");
        return;
    }
    // Dropped again on return, since each station opens a connection of its own.
    const RecordResult<std::unique_ptr<RecordStore>> store = OpenRecordStore(place);
    if (!store.Ok()) {
        problems.push_back(store.error);
    }
}

} // namespace

DeviceType ModelOfFile(const CConfigProfile& file) {
    if (!NamesModel(file)) {
        return DeviceType::None;
    }
    // The first model in the order of Models() without a mismatch wins.
    for (const ModelDescriptor& model : Models()) {
        if (!FindModelMismatch(file, model.type)) {
            return model.type;
        }
    }
    return DeviceType::None;
}

LinePreparation PrepareLine(const LineOptions& options) {
    LinePreparation preparation;
    std::vector<std::string>& problems = preparation.problems;
    auto plan = std::make_shared<LinePlan>();
    plan->options = options;
    CheckPorts(options.ports, problems);
    // Port problems don't hold this back, so they are reported together with those of the file.
    if (ReadConfigFile(*plan, problems)) {
        ReadValues(*plan, problems);
    }
    // A line refused for its file or values makes no database on its way out.
    if (problems.empty()) {
        CheckRecordPlace(options.recordPlace, problems);
    }
    if (problems.empty()) {
        preparation.plan = std::move(plan);
    }
    return preparation;
}

} // namespace kelsun
