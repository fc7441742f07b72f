/*
 * Carries a ride from driving to the result panel. FixedUpdate turns input into torque and
 * steering, and Update copies the wheel poses to the meshes and turns the pitch. Trigger contacts
 * move the ride on: the camera trigger schedules the pitch turn, "Ground" reaches the ragdoll
 * through FinalSetup, "OnlyRag" reaches it directly, and both finish in DelayLevelComplete.
 * SmoothFollow and the crowd follow the ride through the flags set here.
 */
#include "ride/PlayerMove.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "ride/Audio.h"
#include "ride/MobileControls.h"
#include "ride/SmoothFollow.h"
#include "ride/UIHandler.h"
#include "showroom/ThirdPersonController.h"

namespace qv {

Rigidbody* PlayerMove::body() const {
    return GetComponent<Rigidbody>();
}

void PlayerMove::Start() {
    instance = this;
    if (auto* a = Audio::instance.get())
        if (auto* m = a->MenuGamePlay.get()) m->mute = false;
}

void PlayerMove::FixedUpdate() {
    if (Nophysics) return;
    MobileControls* mc = MobileControls::instance.get();
    const bool touch = mc && mc->MobileControlsOn;
    // Touch at level 1 gives a torque of 50, a full keyboard axis 100. OneRMinusOne multiplies
    // both, so -1 reverses the drive.
    const float torque =
        touch ? mc->val * OneRMinusOne * 50.0f : Input::GetAxis("Vertical") * OneRMinusOne * 100.0f;
    for (auto& w : wheels)
        if (WheelCollider* wc = w.get()) wc->motorTorque = torque;

    const bool steerHeld = touch && (mc->LeftButtonPressed || mc->RightButtonPressed);
    // At most the first four wheels steer, and the minimum keeps a shorter list in range.
    const size_t steered = std::min<size_t>(4, wheels.size());
    // Input steers directly until CameraShift is set, and afterwards only while a button is held
    // or touch is off. A SteerVal of -1 gives -12 degrees.
    if (steerHeld || !CameraShift || !touch) {
        const float angle = touch ? mc->SteerVal * 12.0f : Input::GetAxis("Horizontal") * 10.0f;
        for (size_t i = 0; i < steered; ++i)
            if (WheelCollider* wc = wheels[i].get()) wc->steerAngle = angle;
    } else {
        // Past the camera trigger with no steer button held, the vehicle wobbles on its own.
        for (size_t i = 0; i < steered; ++i)
            if (WheelCollider* wc = wheels[i].get()) wc->steerAngle = static_cast<float>(Random::Range(0, 3));
    }
}

void PlayerMove::Update() {
    // Pairs are matched by index, stopping at the end of the shorter list.
    for (size_t i = 0; i < Meshes.size() && i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i].get();
        Transform* mesh = Meshes[i].get();
        if (!w || !mesh) continue;
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        mesh->SetPositionAndRotation(p, q);
    }
    if (CanRotate && !Nophysics) {
        // The pitch turns as a plain number towards the set value, on the 0..360 read-back.
        const float t = Mathf::Clamp(Time::deltaTime * 3.0f, 0.0f, 1.0f);
        Vector3 e = transform().eulerAngles();
        // At 60 frames a second t is 0.05, so a pitch of 20 with a target of 0 becomes 19, and one
        // of 350 becomes 332.5.
        e.x = e.x + (RotatePlayerVal - e.x) * t;
        transform().SetEulerAngles(e);
    }
}

void PlayerMove::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("CameraTrigger")) {
        CameraShift = true;
        // The pitch starts turning one second after the trigger, and the box turns solid two
        // seconds after that.
        QV_INVOKE(ColliderDelay, 1.0f);
        QV_INVOKE(ColliderChange, 3.0f);
    } else if (o.CompareTag("Ground")) {
        if (!Once) return;
        // Both endings share this flag, so whichever spot is touched first decides how the ride
        // ends, and further contacts do nothing.
        Once = false;
        if (auto* rb = body()) rb->constraints = RigidbodyConstraints::None;
        QV_INVOKE(FinalSetup, 0.5f);
    } else if (o.CompareTag("OnlyRag")) {
        if (!Once) return;
        Once = false;
        if (auto* rb = body()) rb->constraints = RigidbodyConstraints::None;
        CreateRageDoll();
        QV_INVOKE(DelayLevelComplete, 4.5f);
    }
}

void PlayerMove::ColliderDelay() {
    CanRotate = true;
}

void PlayerMove::ColliderChange() {
    if (auto* box = gameObject().GetComponentInChildren<BoxCollider>()) box->isTrigger = false;
}

void PlayerMove::FinalSetup() {
    // Ends the half second of free tumbling that began at the ground contact.
    if (auto* rb = body()) rb->constraints = RigidbodyConstraints::FreezeRotation;
    CreateRageDoll();
    const int level = ThirdPersonController::LevelNum;
    if (level == 4) CanCamZoomOut = true;
    // Levels 3 and 4 skip the standing figure, so the panel opens 0.5 + 4.5 = 5 s after the
    // contact. The others take 0.5 + 1.5 + 4.5 = 6.5 s.
    if (level == 3 || level == 4)
        QV_INVOKE(DelayLevelComplete, 4.5f);
    else
        QV_INVOKE(StandUpAnimDelay, 1.5f);
}

void PlayerMove::CreateRageDoll() {
    const int level = ThirdPersonController::LevelNum;
    if (level >= 0 && level <= 2)
        if (auto* a = Audio::instance.get()) a->PublicScreamingCall(a->PublicScreamingClip);
    if (RagdollPrefab) {
        // The ragdoll leaves the seat moving as the vehicle did, so it flies on and tumbles.
        Rigidbody* rb = body();
        GameObject* seat = MainChar.get();
        // Without a seat object the doll starts from the vehicle's own position; the rotation is
        // the vehicle's in both cases.
        const Transform& at = seat ? seat->transform() : transform();
        GameObject& doll =
            Ragdoll::Spawn(RagdollPrefab, at.position(), transform().rotation(),
                           rb ? rb->velocity() : Vector3{}, rb ? rb->angularVelocity() : Vector3{});
        doll.name = "MainRagdoll";
        Rag = &doll;
        if (auto* cam = SmoothFollow::instance.get()) cam->target = &doll.transform();
    }
    if (auto* seat = MainChar.get()) seat->SetActive(false);
    // PublicAnimsControl waits for this flag. It is set even without a ragdoll prefab, so the
    // crowd still runs.
    RagDollOnce = true;
    QV_INVOKE(FreZe, 1.0f);
}

void PlayerMove::FreZe() {
    // Assigning replaces the earlier constraints: rotation frozen by FinalSetup is free again, and
    // only movement along x is held.
    if (auto* rb = body()) rb->constraints = RigidbodyConstraints::FreezePositionX;
}

void PlayerMove::StandUpAnimDelay() {
    GameObject* rag = Rag.get();
    Vector3 at = transform().position();
    if (rag) {
        // The figure appears where the doll's second child is. With no doll, or fewer than two
        // children, the vehicle's position serves instead.
        if (rag->transform().childCount() > 1) at = rag->transform().GetChild(1).position();
        rag->SetActive(false);
    }
    if (StandUp) {
        GameObject& fig = Instantiate(StandUp, at, Quaternion::identity());
        fig.name = "MainStandUp";
        StandUpObj = &fig;
        if (auto* cam = SmoothFollow::instance.get()) cam->target = &fig.transform();
    }
    // SmoothFollow tests this before its other modes, so from now on it stops moving and only
    // pans.
    FinalCamPanning = true;
    QV_INVOKE(DelayLevelComplete, 4.5f);
}

void PlayerMove::DelayLevelComplete() {
    if (auto* ui = UIHandler::instance.get()) ui->CallLevelCompleteBg();
}

}  // namespace qv
