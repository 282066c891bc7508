#pragma once
// ObjectState: a soccer node with the names and IDs under which the vision reports its object.
// A player is marked with the name "P" and its team name under PT_Player.
#include <dazozoziz/classobject.h>
#include <soccer/soccernode/soccernode.h>

#include <map>
#include <string>

class ObjectState : public SoccerNode
{
public:
    enum TPerceptType
    {
        PT_Default = 0,
        PT_TooFar = 1, // a valid key that nothing reads
        PT_Player = 2
    };

    typedef std::map<TPerceptType, std::string> TPerceptStringMap;

    ObjectState();
    ~ObjectState() override;

    virtual void SetPerceptName(const std::string& name, TPerceptType pt);
    // Stores the literal "P" for pt1 and name for pt2.
    virtual void SetPerceptName(const std::string& name, TPerceptType pt1, TPerceptType pt2);
    // "" when nothing is stored for pt.
    virtual std::string GetPerceptName(TPerceptType pt) const;
    virtual void SetID(const std::string& id, TPerceptType pt);
    // "" when nothing is stored for pt.
    virtual std::string GetID(TPerceptType pt) const;

protected:
    TPerceptStringMap mPerceptNames;
    TPerceptStringMap mIDs;
};

DECLARE_CLASS(ObjectState);
