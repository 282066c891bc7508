# Start-up script of the local simulation, run once by the application base before the agent's
# own script. It builds the servers, the field and the referee. The order matters: settings
# before their readers, the scene with its world and space before anything that links physics,
# the game state and ball state before the referee that binds them, the simulation server last
# so that it finds the servers it drives.

# Match settings. The ball and game state read them when they are linked, the referee at every
# refresh, the agent's world model on its first cycle.
createVariable('Soccer.FieldLength', 30.0)
createVariable('Soccer.FieldWidth', 20.0)
createVariable('Soccer.FieldHeight', 40.0)
createVariable('Soccer.GoalWidth', 2.1)
createVariable('Soccer.GoalDepth', 0.6)
createVariable('Soccer.GoalHeight', 0.8)
createVariable('Soccer.PenaltyLength', 1.8)
createVariable('Soccer.PenaltyWidth', 3.9)
createVariable('Soccer.BorderSize', 0.0)
createVariable('Soccer.FreeKickDistance', 2.0)
createVariable('Soccer.FreeKickMoveDist', 2.5)
createVariable('Soccer.GoalKickDist', 1.0)
createVariable('Soccer.WaitBeforeKickOff', 30.0)
createVariable('Soccer.AutomaticKickOff', true)
createVariable('Soccer.SingleHalfTime', false)
createVariable('Soccer.UseOffside', false)
createVariable('Soccer.RuleHalfTime', 300.0)
createVariable('Soccer.RuleGoalPauseTime', 3.0)
createVariable('Soccer.RuleKickInPauseTime', 1.0)
createVariable('Soccer.RuleDropBallTime', 15.0)
createVariable('Soccer.AgentRadius', 0.4)
createVariable('Soccer.AgentMass', 4.6071)
createVariable('Soccer.AgentMaxSpeed', 1.0)
createVariable('Soccer.BallRadius', 0.042)
createVariable('Soccer.BallMass', 0.026)
createVariable('Soccer.BallRecorder', 'Ball/geometry/recorder')
createVariable('Soccer.LeftGoalRecorder', 'leftgoal/geometry/recorder')
createVariable('Soccer.RightGoalRecorder', 'rightgoal/geometry/recorder')

# The scene graph and its field.
sceneServer = new('rizivu/SceneServer', '/sys/server/scene')
sceneServer.createScene('/usr/scene')
sceneServer.initSceneImporter('RubySceneImporter')
get('/usr/scene').importScene('rsg/field/soccerfield.rsg')

# Game control: commands parse as s-expressions; the referee's helpers come before the referee.
gameControl = new('rizivu/GameControlServer', '/sys/server/gamecontrol')
gameControl.initParser('SexpParser')
gameControl.initControlAspect('GameStateAspect')
gameControl.initControlAspect('BallStateAspect')
gameControl.initControlAspect('SoccerRuleAspect')

new('rizivu/SimulationServer', '/sys/server/simulation')
