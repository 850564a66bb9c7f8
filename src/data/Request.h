#pragma once

#include "engine/Promise.h"

#include <memory>
#include <string>

namespace vm {

class DataManager;

// Downloads of the configuration server, through the platform's HTTP service. The server's base
// address is a build setting (it ends with "/"); it is never logged.
class Request {
public:
    static const std::string& domain();
    static void SetDomain(std::string domain);
    // How long a download may take before it counts as failed.
    static float timeoutSeconds();
    static void SetTimeoutSeconds(float seconds);

    // The game database from domain + "data/all", parsed (not yet built). Rejects with
    // engine::HttpError when no answer or an answer other than 2xx came, and with DatabaseError
    // when the answer is not the database JSON. Resolves on the main thread.
    static engine::Promise<std::shared_ptr<DataManager>> GetAll();

    // The message with the server's address and host name taken out, for the log.
    static std::string Redacted(std::string message);
};

} // namespace vm
