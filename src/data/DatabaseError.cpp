#include "data/DatabaseError.h"

#include "foundation/InputChecks.h"

namespace vm {

DatabaseError::DatabaseError(std::string table, std::string row, std::string field,
                             std::string problem)
    : std::runtime_error(Compose(table, row, field, problem)), table_(std::move(table)),
      row_(std::move(row)), field_(std::move(field)), problem_(std::move(problem)) {}

std::string DatabaseError::Compose(const std::string& table, const std::string& row,
                                   const std::string& field, const std::string& problem) {
    std::string where;
    if (!table.empty()) {
        where = table;
        if (!row.empty()) {
            where += " row " + row;
        }
        if (!field.empty()) {
            where += ", field " + field;
        }
        where += ": ";
    }
    // Rows, fields and problems quote the input; a NUL in it must not end the message there.
    return EscapeForMessage("Game database: " + where + problem);
}

} // namespace vm
