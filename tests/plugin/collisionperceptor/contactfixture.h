#pragma once
// Scenes for the contact sensors: the perceptor and handler classes registered under their bare
// names beside the physics classes, and text as the s-expression generator writes it.
#include "../../lib/rizivu/physicsserver/jointfixture.h"

#include <collisionperceptor/collisionperceptor.h>
#include <collisionperceptor/forceresistanceperceptor.h>
#include <collisionperceptor/perceptorhandler.h>
#include <collisionperceptor/touchperceptor.h>
#include <collisionperceptor/touchperceptorhandler.h>
#include <rizivu/agentaspect/perceptor.h>
#include <sexpparser/sexpparser.h>

#include <boost/shared_ptr.hpp>

#include <string>

class ContactFixture : public JointFixture
{
protected:
    ContactFixture()
    {
        mCore->RegisterClassObject(new rizivu::Class_Perceptor(), "rizivu/");
        RegisterTestClass(new Class_CollisionPerceptor());
        RegisterTestClass(new Class_PerceptorHandler());
        RegisterTestClass(new Class_TouchPerceptor());
        RegisterTestClass(new Class_TouchPerceptorHandler());
        RegisterTestClass(new Class_ForceResistancePerceptor());
    }

    // What one query of the perceptor adds, as text; "" when it adds nothing, which must be
    // exactly when it answers false. "-0.00" is written "0.00": turned frames and the engine
    // leave tiny negative values.
    static std::string Perceive(const boost::shared_ptr<rizivu::Perceptor>& perceptor)
    {
        boost::shared_ptr<rizivu::PredicateList> predicates(new rizivu::PredicateList());
        const bool added = perceptor->Percept(predicates);
        EXPECT_EQ(added, predicates->GetSize() > 0);
        std::string text = SexpParser().Generate(predicates);
        for (std::string::size_type at = text.find("-0.00"); at != std::string::npos;
             at = text.find("-0.00", at))
        {
            text.erase(at, 1);
        }
        return text;
    }
};
