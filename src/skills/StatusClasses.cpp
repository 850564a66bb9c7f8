#include "skills/SkillClasses.h"

namespace vm {

// Every status class.
void RegisterStatusClasses(ClassRegistry<IStatus>& /*registry*/) {}

} // namespace vm
