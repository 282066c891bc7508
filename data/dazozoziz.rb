# Start-up script of the object framework, run once when the framework starts. It defines what
# the framework expects of its scripts: the class of object handles and createVariable.

# A script's handle on a tree object: it keeps the object's handle number, and a method called on
# it becomes a call of the object's script function of that name. Script functions that share a
# name with a public method of Object are reached with thisCall or selectCall instead.
class DazozozizObject
  def initialize(n)
    @n = n
  end

  def method_missing(name, *args)
    thisCall(@n, name.to_s, args)
  end
end

# Defines the script variable Namespace.Name: the zero-argument method Name of the module
# Namespace, which is made when missing.
def createVariable(name, value)
  pieces = name.split('.').reject(&:empty?)
  unless pieces.size == 2
    raise ArgumentError, "variable name '#{name}' is not of the form Namespace.Name"
  end
  nameSpace, varName = pieces
  holder = if Object.const_defined?(nameSpace, false)
             Object.const_get(nameSpace, false)
           else
             Object.const_set(nameSpace, Module.new)
           end
  holder.define_singleton_method(varName) { value }
end
