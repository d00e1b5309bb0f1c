/*
 * Turns the command line's model-editing options into functions that change a loaded model. One
 * table holds the options' names and help texts; it feeds the command-line parser, the name test
 * and the usage messages. A value is read and checked once, before a model is at hand, and becomes
 * a step that carries its numbers by copy and can be run on one model after another. What depends
 * on the model, such as a level it lacks, shows only when the step runs, and the messages then get
 * the option and its value as prefix.
 */
#include "editingoptions.h"

#include "edits/connectoredits.h"
#include "edits/gamedataedits.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// "--connector-add" and the usage of its value.
struct EditingOption {
    // Stored without the leading dashes, as QCommandLineOption takes it; the messages add "--"
    // themselves.
    const char* name;
    const char* description;
    const char* valueName;
    // Completes the sentence "--NAME takes USAGE, not "VALUE"", so it starts in lower case and has
    // no full stop.
    const char* usage;
};

// A new entry also needs its branch in readStep, which matches the same names; without one, each
// value given for it is refused as a usage error.
const EditingOption kOptions[] = {
    { "type", "Set the TYPE bits to HEX (the textured and team-colour bits follow the texture names).", "HEX",
        "a hexadecimal TYPE value, as 10200" },
    { "connector-add", "Add a connector at X,Y,Z (Y the height) to level L (from 1).", "L:X,Y,Z",
        "a level from 1 and three numbers, as 1:0,12,-4" },
    { "connector-move", "Move connector N (from 0) of level L (from 1) to X,Y,Z.", "L:N:X,Y,Z",
        "a level from 1, a connector from 0 and three numbers, as 1:0:0,12,-4" },
    { "connector-remove", "Remove connector N (from 0) of level L (from 1).", "L:N",
        "a level from 1 and a connector from 0, as 1:2" },
    { "event-add", "Add the EVENT line N FILE.", "N:FILE", "an event number and a file name, as 1:death.wav" },
    { "event-remove", "Remove the EVENT lines numbered N.", "N", "an event number" },
};

const EditingOption* optionNamed(const QString& name)
{
    for (const EditingOption& option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Refuses empty text, trailing characters and numbers outside int, since toInt reports failure for
// them. The number is overwritten even when false is returned, so callers must not use it then.
bool readWhole(const QString& text, int least, int& number)
{
    bool isNumber = false;
    number = text.trimmed().toInt(&isNumber);
    return isNumber && number >= least;
}

// Position is assigned only after all three numbers have read, so a refusal leaves it as it was.
bool readPosition(const QString& text, Vertex<float>& position)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    float numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool isNumber = false;
        numbers[i] = parts[i].trimmed().toFloat(&isNumber);
        // toFloat accepts "nan" and "inf" as numbers, so finiteness is tested separately to keep
        // them out of the model.
        if (!isNumber || !std::isfinite(numbers[i]))
            return false;
    }
    position = { numbers[0], numbers[1], numbers[2] };
    return true;
}

// The step for the parts of the value; false when they do not read.
bool readStep(
    const QString& name, const QStringList& parts, const QString& value, std::function<EditResult(KXM&)>& step)
{
    int level = 0;
    int index = 0;
    Vertex<float> position {};
    if (name == QLatin1String("type")) {
        // Reads the whole value as hexadecimal with an optional prefix: "10200" and "0x10200" both
        // give 66048.
        QString digits = value.trimmed();
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits = digits.mid(2);
        bool isNumber = false;
        const qulonglong bits = digits.toULongLong(&isNumber, 16);
        // A sign is refused outright, and the 64-bit read lets an oversized value be caught before
        // narrowing: FFFFFFFF passes, 100000000 does not.
        if (!isNumber || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))
            || bits > std::numeric_limits<std::uint32_t>::max())
            return false;
        step = [bits = static_cast<std::uint32_t>(bits)](KXM& model) { return setTypeBits(model, bits); };
        return true;
    }
    if (name == QLatin1String("connector-add")) {
        if (parts.size() != 2 || !readWhole(parts[0], 1, level) || !readPosition(parts[1], position))
            return false;
        // Levels are typed from 1 but passed on from 0: "1:0,12,-4" adds at level 0. Connector
        // numbers count from 0 on both sides and are passed unchanged.
        step = [level, position](KXM& model) { return addConnector(model, level - 1, position); };
        return true;
    }
    if (name == QLatin1String("connector-move")) {
        if (parts.size() != 3 || !readWhole(parts[0], 1, level) || !readWhole(parts[1], 0, index)
            || !readPosition(parts[2], position))
            return false;
        step = [level, index, position](KXM& model) { return moveConnector(model, level - 1, index, position); };
        return true;
    }
    if (name == QLatin1String("connector-remove")) {
        if (parts.size() != 2 || !readWhole(parts[0], 1, level) || !readWhole(parts[1], 0, index))
            return false;
        step = [level, index](KXM& model) { return removeConnector(model, level - 1, index); };
        return true;
    }
    if (name == QLatin1String("event-add")) {
        // The file name may hold colons of its own.
        const int colon = value.indexOf(QLatin1Char(':'));
        GameEvent event;
        if (colon < 0 || !readWhole(value.left(colon), std::numeric_limits<int>::min(), event.type))
            return false;
        // Everything after the first colon is kept untrimmed, so "1:a:b.wav" gives event 1 and the
        // file "a:b.wav". eventProblem then judges the event here, making a bad one a usage error
        // before the step exists.
        event.fileName = value.mid(colon + 1).toStdString();
        if (!eventProblem(event).empty())
            return false;
        step = [event](KXM& model) { return addEvent(model, event); };
        return true;
    }
    if (name == QLatin1String("event-remove")) {
        // The whole value must be one number, negative ones included; "3:4" fails because the
        // colon is no digit.
        if (!readWhole(value, std::numeric_limits<int>::min(), index))
            return false;
        step = [index](KXM& model) { return removeEventsNumbered(model, index); };
        return true;
    }
    return false;
}

} // namespace

std::vector<QCommandLineOption> editingOptions()
{
    std::vector<QCommandLineOption> options;
    for (const EditingOption& option : kOptions)
        options.emplace_back(
            QLatin1String(option.name), QLatin1String(option.description), QLatin1String(option.valueName));
    return options;
}

bool isEditingOption(const QString& name)
{
    return optionNamed(name) != nullptr;
}

bool readEditingStep(const QString& name, const QString& value, std::function<EditResult(KXM&)>& step, QString& problem)
{
    const EditingOption* option = optionNamed(name);
    std::function<EditResult(KXM&)> edit;
    // The step is built in a local first, so the caller's step stays untouched on failure. An
    // unknown name has no table entry and gets the general wording "a value".
    if (!option || !readStep(name, value.split(QLatin1Char(':')), value, edit)) {
        problem = QStringLiteral("--%1 takes %2, not \"%3\"")
                      .arg(name, QLatin1String(option ? option->usage : "a value"), value);
        return false;
    }
    const std::string given = "--" + name.toStdString() + " " + value.toStdString() + ": ";
    step = [edit, given](KXM& model) {
        EditResult result = edit(model);
        if (!result.isDone())
            result.error = given + result.error;
        for (std::string& warning : result.warnings)
            warning = given + warning;
        return result;
    };
    return true;
}
