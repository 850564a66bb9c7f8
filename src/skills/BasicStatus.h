#pragma once

#include "data/ExtraStats.h"
#include "engine/Object.h"
#include "skills/IStatus.h"

#include <vector>

namespace vm {

// What every status class shares: its record, its holder, its turns and the stats it adds.
class BasicStatus : public IStatus {
public:
    const std::shared_ptr<StatusData>& data() const override { return data_; }
    void SetData(std::shared_ptr<StatusData> value) override { data_ = std::move(value); }
    engine::GameObject* target() const override { return target_.Get(); }
    void SetTarget(engine::GameObject* value) override { target_ = value; }
    int Level() const override { return data_->Level(); }
    int Turns() const override { return data_->Turns(); }
    void SetTurns(int turns) { data_->SetTurns(turns); }
    ExtraStats& extraStats() { return data_->appliedExtraStats(); }
    bool IsExpired() const override { return data_->IsExpired(); }
    void Validate() override;
    // The configured stats at the stack count of a stackable status, else at its level.
    ExtraStats GetCurrentExtraStats() const;

    bool Trigger() override { return false; }
    void EndTurn() override { data_->EndTurn(); }
    void Apply() override;
    void Remove() override;
    // A plain status waits on nothing of its own; the classes that wait advance their timers.
    void Update(float /*deltaTime*/) override {}
    // Ends the status at the next trigger, persistent or not.
    virtual void Expired();

    engine::GameObject* animationRef() const { return animationRef_.Get(); }

protected:
    std::vector<engine::Handle<engine::GameObject>> targets;

private:
    std::shared_ptr<StatusData> data_;
    engine::Handle<engine::GameObject> target_;
    engine::Handle<engine::GameObject> animationRef_;
};

} // namespace vm
