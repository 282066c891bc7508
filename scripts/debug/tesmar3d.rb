# The agent's start-up script for debug mode: the agent plays its local simulation alone, with no
# soccer server. It stands in for the project's tesmar3d.rb in the working directory.

# Where the agent's link would go, something that is not a link: the cycle node then finds none
# and enters debug mode. It must exist before the agent's nodes are made.
new('dazozoziz/Leaf', '/sys/server/tesmar1/network')

# Unused in debug mode; kept so that the script defines what the project's does.
createVariable('Agent.Port', 3100)
# The local percepts carry no game state, so the normal game would only beam and hold: 0 runs the
# debug behaviour, which plays the ball of the local field.
createVariable('Agent.Challenge', 0)
# The cycle node keeps it as its thinking time per cycle, in seconds.
createVariable('Agent.ThinkingTime', 0.0)
