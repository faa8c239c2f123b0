#pragma once

#include <QString>
#include <cstdint>

#include "app/base/modCommonRoutines.h"
#include "app/console/udtCmdSet.h"

namespace zeq {

class CommandRows;

// Builds the shown command's text from its rows into the send box, keeps each typed entry
// inside its bounds and fills a checksum field. The rows' change events call in here; the
// builder's own writes into the rows raise them again, which `bBuilding` holds off.
class CommandBuilder {
public:
    CommandBuilder(CommandRows& rows, modCommonRoutines::ErrorReport logError)
        : m_rows(rows), m_logError(std::move(logError)) {}

    // The working copy of the shown command; every build writes the rows' values into it.
    udtCmd currentCmd;
    bool bBuilding = false;
    bool bHasChecksum = false;

    // A failing step is skipped and building goes on; nothing is reported.
    void CreateCommand();
    // The checksum of the send text into the last field's text box.
    void calcChecksum();

    // Change events of the rows.
    void txtSfx_Change(int16_t k);
    void txtField_Change(int16_t k);
    void cmbsfx_Change(int16_t k);
    void cmbField_Change(int16_t k);

    // The entry kept inside the element's bounds, by its view.
    static QString boundedEntry(const udtCmdField& element, const QString& entry);

private:
    // The row's value: its text, or for a list its chosen index as decimal text.
    std::optional<QString> suffixValue(int k) const;
    std::optional<QString> fieldValue(int k) const;
    void appendField(int k, QString& text);

    CommandRows& m_rows;
    modCommonRoutines::ErrorReport m_logError;
};

}  // namespace zeq
