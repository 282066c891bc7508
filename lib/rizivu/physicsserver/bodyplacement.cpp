/*
 * Moves a robot as one rigid piece. A single matrix, the inverse of the torso's rotation followed
 * by a turn about world z, is applied to every body's offset from the old torso position and to
 * its rotation. The result is then anchored at the new position. Velocities are zeroed so the
 * moved robot starts at rest.
 */
#include <rizivu/physicsserver/bodyplacement.h>

#include <rizivu/physicsserver/body.h>
#include <zoro/matrix.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

namespace rizivu
{

namespace
{

// A heading in degrees times this gives radians; for example, 90 gives about 1.5708.
const double kDegreesToRadians = 0.017453292519943295;

} // namespace

void MoveAndRotateBodies(const Body& torso, const zoro::Vector3f& torsoPos,
                         const dazozoziz::Leaf::TLeafList& bodies, const zoro::Vector3f& pos,
                         float angle)
{
    // The torso's rotation has no translation, so its rigid inverse is the transpose.
    zoro::Matrix torsoInverse = torso.GetRotation();
    torsoInverse.InvertRotationMatrix();
    zoro::Matrix heading;
    heading.RotationZ(static_cast<float>(angle * kDegreesToRadians));
    // Undo the torso's rotation first, then turn to the heading.
    const zoro::Matrix move = heading * torsoInverse;

    const zoro::Vector3f zero(0.0f, 0.0f, 0.0f);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        const boost::shared_ptr<Body> body = boost::dynamic_pointer_cast<Body>(leaf);
        if (!body)
        {
            continue;
        }
        // Worked case: with an unrotated torso and angle 90, an offset (1, 0, 0) turns into (0, 1,
        // 0) before pos is added.
        const zoro::Vector3f offset = body->GetPosition() - torsoPos;
        const zoro::Matrix rotation = move * body->GetRotation();
        body->SetPosition(move.Rotate(offset) + pos);
        body->SetVelocity(zero);
        body->SetAngularVelocity(zero);
        body->SetRotation(rotation);
    }
}

} // namespace rizivu
