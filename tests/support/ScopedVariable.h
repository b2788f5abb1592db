#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Sets one environment variable (or, with no value, removes it) for as long as it lives, then puts
// the old state back.
class TScopedVariable {
public:
    TScopedVariable(const char* aName, const std::optional<QString>& aValue) : fName(aName) {
        if (qEnvironmentVariableIsSet(aName))
            fOld = qgetenv(aName);
        if (aValue)
            qputenv(aName, aValue->toLocal8Bit());
        else
            qunsetenv(aName);
    }
    ~TScopedVariable() {
        if (fOld)
            qputenv(fName, *fOld);
        else
            qunsetenv(fName);
    }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const char* fName;
    std::optional<QByteArray> fOld;
};
