#pragma once
// IDamageable: something that deadly damage can reach (the player, an enemy). Strikes, arrows,
// death boxes, the power attack and explosions find it on the object they touch and call it.

class IDamageable {
public:
    virtual ~IDamageable() = default;
    // Inflicts deadly damage. `force` ignores the receiver's protections (the player's
    // invincibility); receivers without protections ignore it.
    virtual void GetDamage(bool force) = 0;
};
