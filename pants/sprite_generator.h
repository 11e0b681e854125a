#pragma once
// The sprite trail of a pant, PantScript::SpriteGenerator(spriteCount): a timed sequence started on
// the pant by the exits of mud and water pools and by spray gates, always with kSpriteTrailLength.
//
// - It waits 0.5 to 1.5 s (random), then, while the pant has made fewer than `spriteCount` sprites in
//   its whole life, `isAllowedToCreateSprite` is set and the list `sprites` refers to holds a sprite:
//   drops one copy of `SpriteCanvas` flat on the track (Euler (90, 0, 0)) at a random x within ±0.38
//   of the pant's centre line, its image (on child 0) showing a random sprite of the list, and starts a
//   fresh trail. Otherwise the trail ends and starts nothing.
// - A dropped sprite no longer belongs to the pant: it fades to transparent over 1 s and is destroyed
//   after 1 s by its own image, whatever happens to the pant meanwhile.
// - Several trails of one pant run side by side; they share the life count (`spriteCreated`, never
//   reset) and draw from whatever list `sprites` refers to when they draw.
// - A trail ends quietly when the pant has no `SpriteCanvas`, or the copy has no Image on child 0
//   (a warning names the pant); an empty or missing list ends it at its first draw.
#include <cstdint>

inline constexpr int32_t kSpriteTrailLength = 10;  // sprites a pant drops in its whole life
inline constexpr float kSpriteTrailMinWait = 0.5f;
inline constexpr float kSpriteTrailMaxWait = 1.5f;
inline constexpr float kSpriteTrailHalfWidth = 0.38f;  // how far beside the centre line a sprite lies
inline constexpr float kSpriteFadeSeconds = 1;
