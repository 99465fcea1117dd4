@echo off
rem Removes hostsim's registration as SolidEdge.Application for this user.
cd /d "%~dp0"
hostsim.exe --unregister
