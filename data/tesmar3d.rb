# The agent's start-up script, run after voraz.rb and before the agent's nodes are made.

# The soccer server's port.
createVariable('Agent.Port', 3100)
# 1 plays the normal game; other values run the test behaviours.
createVariable('Agent.Challenge', 1)
# The cycle node keeps it as its thinking time per cycle, in seconds.
createVariable('Agent.ThinkingTime', 0.0)
