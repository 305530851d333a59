# The method names of every interface in WebView2.h, in vtable order, as C++ tables the stand-in
# uses to name a method the program calls but the stand-in does not implement.
{ sub(/\r$/, "") }
/typedef struct [A-Za-z0-9_]+Vtbl/ { name = $3; sub(/Vtbl$/, "", name); count = 0; inside = 1; next }
inside && /DECLSPEC_XFGVIRT\(/ {
  method = $0; sub(/.*DECLSPEC_XFGVIRT\([A-Za-z0-9_]+, */, "", method); sub(/\).*/, "", method)
  methods[count++] = method; next
}
inside && /}[ \t]*[A-Za-z0-9_]+Vtbl;/ {
  inside = 0
  printf "static const char* const kNames_%s[] = {", name
  for (i = 0; i < count; i++) printf "%s\"%s\"", (i ? ", " : ""), methods[i]
  print "};"
  table = table sprintf("  {\"%s\", kNames_%s, %d},\n", name, name, count)
}
END { printf "static const VtableNames kVtableNames[] = {\n%s};\n", table }
