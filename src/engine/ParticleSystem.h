#pragma once
// Sparks, crumbs and glitter: a fixed pool of particles drawn as one sprite each, in the space of
// its object. Each particle leaves the object's origin with a speed and direction drawn from the
// ranges below, falls with gravity, turns, grows from startScale to endScale and, with fade,
// fades out over its life time. A burst of burstCount particles leaves each time the object
// becomes active (playOnEnable), or on Emit; particles beyond maxParticles are not made. Turning
// the object off clears the particles, so a reused effect never shows old ones. Its random draws
// come from its own generator, so effects never change the game's random sequence.

#include <string>
#include <vector>

#include "engine/PropertyList.h"
#include "engine/Random.h"
#include "engine/SortingRenderer.h"
#include "engine/Vector.h"

namespace nomlet {

struct Particle {
    Vector2 position; // world units from the object's origin
    Vector2 velocity; // units a second
    float age = 0, lifeTime = 1;
    float rotation = 0, spin = 0; // degrees, degrees a second
};

class ParticleSystem : public SortingRenderer {
public:
    std::string sprite;
    Color color;
    int maxParticles = 32;
    int burstCount = 12;
    bool playOnEnable = true;
    float lifeTime = 0.6f;       // seconds; each particle lives 75 % to 100 % of it
    float speedMin = 1, speedMax = 3;
    float angle = 90, spread = 360; // direction (degrees, 0 = right, 90 = up) and the cone around it
    float gravity = -4;          // units a second squared along y
    float startScale = 0.4f, endScale = 0.1f;
    float spinMax = 180;
    bool fade = true;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("sprite", self.sprite);
        visit("color", self.color);
        visit("sortingOrder", self.sortingOrder);
        visit("maxParticles", self.maxParticles);
        visit("burstCount", self.burstCount);
        visit("playOnEnable", self.playOnEnable);
        visit("lifeTime", self.lifeTime);
        visit("speedMin", self.speedMin);
        visit("speedMax", self.speedMax);
        visit("angle", self.angle);
        visit("spread", self.spread);
        visit("gravity", self.gravity);
        visit("startScale", self.startScale);
        visit("endScale", self.endScale);
        visit("spinMax", self.spinMax);
        visit("fade", self.fade);
    }

    void Emit(int count);
    void Clear() {
        particles_.clear();
        pending_.clear();
        groups_.clear();
    }
    // Advances every particle by `seconds` and drops those whose life is over (Update does it
    // with the frame's game time).
    void Step(float seconds);

    // The particles as they are after every step so far.
    const std::vector<Particle>& Particles() const {
        if (!pending_.empty()) CatchUp();
        return particles_;
    }
    // How a particle looks now: its scale and its alpha.
    float ScaleOf(const Particle& p) const;
    float AlphaOf(const Particle& p) const;

protected:
    void OnEnable() override;
    void OnDisable() override { Clear(); }
    void Update() override;

private:
    // Steps are taken lazily: a frame only adds its time to each group of particles of one age
    // (those of one burst) to learn which groups have lived out their lives, and the particles
    // themselves take the steps, one by one and in order, exactly as frame by frame, when they
    // are read or a burst joins them. Nobody reads them in a run without a window, and the
    // renderer of a window reads them every frame.
    struct PendingStep {
        float seconds;
        float gravity; // as it was at that step
    };
    struct AgeGroup {
        float age;     // shared by the group's particles: the same additions in the same order
        float longest; // the longest life time among them: the group is gone once age reaches it
    };
    void CatchUp() const;
    static constexpr size_t kMaxPending = 64;

    mutable std::vector<Particle> particles_; // never more than maxParticles
    mutable std::vector<PendingStep> pending_;  // steps not yet applied to particles_
    mutable std::vector<AgeGroup> groups_;      // the ages after every step, of the groups alive
    Random random_{0x5EED};
};

} // namespace nomlet
