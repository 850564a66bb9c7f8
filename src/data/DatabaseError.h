#pragma once

#include <stdexcept>
#include <string>

namespace vm {

// A game database that cannot be used: unreadable text, a field of the wrong type, or a row that
// refers to something that does not exist. The message names the table, the row and the field:
// "Skill row 20001, field ActiveStatus[0].StatusId: there is no status 30099".
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(std::string table, std::string row, std::string field, std::string problem);

    const std::string& table() const { return table_; }
    // The row's id, or "#<index>" for a row without one; empty for the table as a whole.
    const std::string& row() const { return row_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    static std::string Compose(const std::string& table, const std::string& row,
                               const std::string& field, const std::string& problem);

    std::string table_;
    std::string row_;
    std::string field_;
    std::string problem_;
};

// A lookup of an id that the database lacks.
class MissingRecordError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

} // namespace vm
