#pragma once
// What a component or asset header needs to declare its type, without the reflection machinery
// (and the JSON library behind it). The header declares; the .cpp defines and describes:
//
//   // mover.h
//   class Target;                                  // a forward declaration is enough for Ref<Target>
//   class Mover : public engine::Component {
//       INDIGO_COMPONENT(Mover)
//   public:
//       float speed = 1;
//       engine::Ref<Target> target;
//       static void reflect(engine::Reflector<Mover>& r);
//   };
//
//   // mover.cpp
//   #include "engine/core/type_decl.h"
//   #include "target.h"
//   INDIGO_DEFINE_COMPONENT(Mover)
//   void Mover::reflect(engine::Reflector<Mover>& r) { r.field("speed", &Mover::speed).field("target", &Mover::target); }
//
// A class defined in a header that is not a component's own (a test fixture) writes
// `inline INDIGO_DEFINE_COMPONENT(T)` after it.
#include <memory>
#include <vector>

namespace engine {

class TypeInfo;
template <class C>
class Reflector;
// Enumerations used as fields name their values: specialise EnumNames<E> with `names`, value i = names[i].
template <class E>
struct EnumNames;
// A list that several components may refer to at once (assigning it shares it; it is not copied).
template <class T>
using SharedList = std::shared_ptr<std::vector<T>>;

// Defined in engine/core/reflection.h: a file that calls it includes that header, or the call relies on
// some other file having instantiated it (the web build's linker then finds none).
template <class C>
const TypeInfo& typeInfoOf();

// Hooks a component type overrides (TypeInfo::hooks, Component::hooks()).
inline constexpr unsigned char kOverridesUpdate = 1, kOverridesTriggerEnter = 2, kOverridesTriggerExit = 4;

}  // namespace engine

// In the class body: the type's name and its description, defined by INDIGO_DEFINE_COMPONENT.
#define INDIGO_COMPONENT(Class)                                  \
public:                                                         \
    static constexpr const char* kTypeName = #Class;            \
    const ::engine::TypeInfo& typeInfo() const override;        \
                                                                \
private:

#define INDIGO_ASSET(Class) INDIGO_COMPONENT(Class)

// In the type's .cpp (which includes engine/core/reflection.h).
#define INDIGO_DEFINE_COMPONENT(Class) \
    const ::engine::TypeInfo& Class::typeInfo() const { return ::engine::typeInfoOf<Class>(); }
