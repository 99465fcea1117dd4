@echo off
rem Opens the sample sheet in hostsim, the simulated Solid Edge, and starts Quorvel beside it.
setlocal
cd /d "%~dp0"

hostsim.exe --register
if errorlevel 1 (
  echo.
  echo hostsim could not register itself as Solid Edge; see the lines above.
  pause
  exit /b 1
)

rem Its console stays minimised: the sheet window is what there is to see.
start "hostsim" /min hostsim.exe --window drawing.txt

rem Quorvel can attach once hostsim answers on its control pipe (each try waits up to 2 s).
set tries=0
:wait
hostsim.exe --send ping >nul 2>&1
if not errorlevel 1 goto ready
set /a tries+=1
if %tries% lss 10 goto wait
echo hostsim did not start.
pause
exit /b 1

:ready
start "" quorvel.exe
