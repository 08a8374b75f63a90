// Drives its object along a hand-placed path of nodes (each with a NodeScript): the path is
// flattened into points on start (a curve node gives NumberOfTurnPoints points of a quadratic
// curve), and the timed sequence Following moves the object toward each point in turn once per
// physics step, turning toward it, slowing into and speeding out of smooth stops, waiting at
// stop nodes, and starting over after the last point when Repeat is set.
//
// Rules of use:
// - Nodes are scene objects carrying a NodeScript; their speeds are copied into
//   NodesProperties on start (when it is empty), and the mover reads the speeds from there.
// - With SingleSpeedForAllNodes every node drives at SingleSpeed (applied on start and by the
//   train's start and stop).
// - RecalculatePath (also the message "RecalculatePath") rebuilds from the nodes' current
//   positions and follows again from the first point; StopCarPath stops the mover for good.
// - Following keeps running while the behaviour is disabled; only StopCarPath ends it.
#pragma once
#include <vector>

#include "platform/scene.h"
#include "traffic/NodeListClass.h"

namespace ls {

class NodeScript;

class CarPath : public Behaviour {
public:
    std::vector<Ref<GameObject>> Nodes;
    std::vector<NodeListClass> NodesProperties;
    float RotationSpeed = 50;
    int NumberOfTurnPoints = 100;
    float NodeThreshold = 0.25f;
    bool Repeat = true;
    bool ReverseDirections = false;
    bool SingleSpeedForAllNodes = false;
    float SingleSpeed = 0;
    Ref<GameObject> NodeParent;
    std::vector<Vec3> points;
    Quat SampledRotation{1, 0, 0, 0};
    float OriginalSpeed = 0;

    // The train's two speeds.
    static constexpr float kTrainRunning = 8;
    static constexpr float kTrainStanding = 0.01f;
    // A smooth start pulls away at this speed.
    static constexpr float kSmoothStartSpeed = 2;

    void Awake() override;
    void Start() override;

    void RecalculatePath();
    void StopCarPath();
    void TrainStart_CarPath();
    void TrainStop_CarPath();
    // Every node's speed from SingleSpeed, or back from its NodesProperties entry.
    void ApplySpeeds();
    void SampleRotation();
    void MTSP();
    void ReevaluatePath();

    // Where Following is: the node it drives toward and the point it heads for.
    int nodeIndex() const { return nodeIndex_; }
    int pointIndex() const { return pointIndex_; }
    // True while Following runs.
    bool following() const { return runningSequences() > 0; }

    // The retuning of RotationSpeed and NodeThreshold by the average node speed; the rebuild
    // has its own column of the table.
    static void retune(float averageSpeed, bool rebuild, float& rotationSpeed,
                       float& nodeThreshold);

private:
    void buildPath(bool rebuild);
    Sequence Following();
    NodeScript* script(int node) const;
    float speedAt(int node) const;
    void setSpeed(int node, float v);
    // Progress along the leg from the previous node to node `node`, 0..1.
    float legFraction(int node) const;

    int nodeIndex_ = 0;
    int pointIndex_ = 0;
};

}  // namespace ls
