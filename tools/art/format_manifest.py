import json, collections, sys
def dumps(o, ind=0):
    sp = "  " * ind
    if isinstance(o, dict):
        if not o: return "{}"
        flat = all(not isinstance(v, (dict, list)) or (isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v)) for v in o.values())
        one = "{" + ", ".join(json.dumps(k) + ": " + json.dumps(v) for k, v in o.items()) + "}"
        if flat and len(one) + len(sp) < 110: return one
        return "{\n" + ",\n".join(sp + "  " + json.dumps(k) + ": " + dumps(v, ind + 1) for k, v in o.items()) + "\n" + sp + "}"
    if isinstance(o, list):
        one = json.dumps(o)
        if len(one) + len(sp) < 110 or all(not isinstance(x, (dict, list)) for x in o): return one
        return "[\n" + ",\n".join(sp + "  " + dumps(v, ind + 1) for v in o) + "\n" + sp + "]"
    return json.dumps(o)
if __name__ == "__main__":
    p = sys.argv[1]
    d = json.load(open(p), object_pairs_hook=collections.OrderedDict)
    open(p, "w").write(dumps(d) + "\n")
