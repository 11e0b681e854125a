/*
 * Registers the component; its reflect is empty, so nothing is exposed.
 */
#include "framework/actions/test_actions.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(TestActions)

void TestActions::reflect(engine::Reflector<TestActions>&) {}

}  // namespace Reusable
