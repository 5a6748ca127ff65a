#pragma once
// Lets a component keep its scene-file fields private: the registration block written with
// BL_REGISTER_COMPONENT(Type, t) in the type's .cpp file may then name them
// (t.Field("mass", &RigidBody::mass)). Declare it inside the class:
//
//   class RigidBody : public Component {
//       BL_PRIVATE_FIELDS(RigidBody);
//   ...
//
// Code outside the class then goes through its accessors, which apply a change at once.

namespace engine {
template <class T>
class TypeBuilder;
}

#define BL_PRIVATE_FIELDS(Type) friend void BlDescribe_##Type(::engine::TypeBuilder<Type>&)
