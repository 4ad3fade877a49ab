#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace nomlet {

void ParticleSystem::OnEnable() {
    if (playOnEnable) Emit(burstCount);
}

void ParticleSystem::Update() { Step(static_cast<float>(Engine::Current().Frame().DeltaTime())); }

void ParticleSystem::Emit(int count) {
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    const size_t room = cap - std::min(particles_.size(), cap);
    const size_t n = std::min(room, static_cast<size_t>(std::max(0, count)));
    if (n == 0) return;
    particles_.reserve(cap);
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    // The ranges are the same for the whole burst; the draws per particle keep their order
    // (direction, speed, life, rotation, spin) so a seed gives the same particles.
    const float halfSpread = spread / 2;
    const float fastest = std::max(speedMin, speedMax);
    for (size_t i = 0; i < n; ++i) {
        Particle& p = particles_.emplace_back();
        const float direction = (angle + random_.Range(-halfSpread, halfSpread)) * kDegrees;
        const float speed = random_.Range(speedMin, fastest);
        p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
        p.lifeTime = std::max(0.01f, lifeTime * random_.Range(0.75f, 1.0f));
        p.rotation = random_.Range(0.0f, 360.0f);
        p.spin = random_.Range(-spinMax, spinMax);
    }
}

void ParticleSystem::Step(float seconds) {
    if (seconds <= 0 || particles_.empty()) return;
    // One pass: each particle moves, and those whose life is over leave (the others keep their order).
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity.y += gravity * seconds;
        p.position = p.position + p.velocity * seconds;
        p.rotation += p.spin * seconds;
        if (!(p.age >= p.lifeTime)) particles_[kept++] = p;
    }
    particles_.resize(kept);
}

float ParticleSystem::ScaleOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifeTime, 0.0f, 1.0f);
    return startScale + (endScale - startScale) * t;
}

float ParticleSystem::AlphaOf(const Particle& p) const {
    if (!fade) return color.a;
    const float t = std::clamp(p.age / p.lifeTime, 0.0f, 1.0f);
    return color.a * (1 - t * t);
}

} // namespace nomlet
