#pragma once

namespace engine {
class Templates;
}

namespace vm {

// The arrows, the spell projectiles, the comet rain and its comets, the falling rock and their
// short-lived hit effects and trails, by resource path. They replace the look-only templates
// of the same paths.
void RegisterProjectileTemplates(engine::Templates& templates);

namespace ProjectilePaths {
inline constexpr const char* NormalArrow = "Arrow/NormalArrow";
inline constexpr const char* ParalysisArrow = "Arrow/ParalysisArrow";
inline constexpr const char* PoisonArrow = "Arrow/PoisonArrow";
inline constexpr const char* SleepArrow = "Arrow/SleepArrow";
inline constexpr const char* FireBall = "FX/Fireball";
inline constexpr const char* ElectroShoot = "FX/Spark";
inline constexpr const char* Thunder = "Skills/Effects/Thunder";
inline constexpr const char* CometRain = "Skills/Effects/CometRain";
inline constexpr const char* Comet = "Skills/Effects/Comet";
inline constexpr const char* Rock = "Skills/Effects/TrapRockShard";
inline constexpr const char* ArrowTrail = "FX/ArrowTrail";
inline constexpr const char* FireTrail = "FX/FireTrail";
inline constexpr const char* SparkTrail = "FX/SparkTrail";
inline constexpr const char* CometTrail = "FX/CometTrail";
inline constexpr const char* FireBurst = "FX/FireBurst";
inline constexpr const char* CometBurst = "FX/CometBurst";
inline constexpr const char* CometMuzzle = "FX/CometMuzzle";
} // namespace ProjectilePaths

} // namespace vm
