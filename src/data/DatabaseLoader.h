#pragma once

#include "engine/Promise.h"

#include <memory>
#include <string>

namespace vm {

class DataManager;

// The start-up load of the game database: the packaged, encrypted resource, or the download
// from the configuration server when the settings ask for it. Either way the result is built
// (indexed and checked) before anyone sees it.
class DatabaseLoader {
public:
    static constexpr const char* PackagedPath = "Data/database";

    // The packaged database, decrypted with the password (the build's database password unless
    // given), parsed and built. Throws when the resource is missing, does not decrypt, or is not
    // a valid database.
    static std::shared_ptr<DataManager> LoadPackaged();
    static std::shared_ptr<DataManager> LoadPackaged(const std::string& password);

    // From the server when `configFromInternet`, else packaged. A download that fails (no answer,
    // an HTTP error, unreadable JSON, a database that does not pass its check) is logged and the
    // packaged database is used instead. Rejects only when the packaged database fails too.
    static engine::Promise<std::shared_ptr<DataManager>> Load(bool configFromInternet);
};

} // namespace vm
