/*
 * Turns either the packaged resource or a server download into a built DataManager, delivered
 * through one promise. Both routes end in DataManager::Build, so a database whose Build throws
 * counts as a failed load. The download route falls back to the packaged one, and
 * LoadPackagedOrLog serves as the last step of both.
 */
#include "data/DatabaseLoader.h"

#include "BuildSettings.h"
#include "data/AESUtils.h"
#include "data/DataManager.h"
#include "data/Request.h"
#include "engine/Log.h"

namespace vm {

namespace {

// The packaged database, with the reason it cannot be used in the error log.
std::shared_ptr<DataManager> LoadPackagedOrLog() {
    try {
        return DatabaseLoader::LoadPackaged();
    } catch (...) {
        engine::Debug::LogError("The packaged game database cannot be used: " +
                                engine::ExceptionMessage(std::current_exception()));
        // Rethrown so that the caller still sees the failure: Load turns it into a rejected
        // promise.
        throw;
    }
}

} // namespace

std::shared_ptr<DataManager> DatabaseLoader::LoadPackaged() {
    return LoadPackaged(build::DatabasePassword);
}

std::shared_ptr<DataManager> DatabaseLoader::LoadPackaged(const std::string& password) {
    auto database = std::make_shared<DataManager>(
        DataManager::FromJsonText(AESUtils::Decrypt(PackagedPath, password)));
    database->Build();
    return database;
}

engine::Promise<std::shared_ptr<DataManager>> DatabaseLoader::Load(bool configFromInternet) {
    using Result = std::shared_ptr<DataManager>;
    if (!configFromInternet) {
        engine::Debug::Log("===> Load config from cahce <===");
        try {
            return engine::Promise<Result>::Resolved(LoadPackagedOrLog());
        } catch (...) {
            // The synchronous route reports failure the way the download does, through the
            // promise, so callers need one error path.
            return engine::Promise<Result>::Rejected(std::current_exception());
        }
    }
    engine::Debug::Log("===> Download config from internet <===");
    return Request::GetAll()
        .Then([](const Result& database) {
            // A throw from Build passes on to the Catch below, which then loads the packaged
            // database.
            database->Build();
            return database;
        })
        .Catch([](const std::exception_ptr& error) -> Result {
            engine::Debug::LogWarning("The game database could not be downloaded (" +
                                      Request::Redacted(engine::ExceptionMessage(error)) +
                                      "); the packaged one is used instead.");
            return LoadPackagedOrLog();
        });
}

} // namespace vm
